; CTRLC.COM: stays resident and, as DOS does when it finds Ctrl-C pending
; at the start of a call, raises interrupt 0x23 on entry to the second
; "set vector 0x1B" call (function 0x25, AL = 0x1B) it sees: a program's
; first such call installs its handler, the second puts the old one back.
        org     0x100
        jmp     install

old_dos:        dd      0
calls:          db      0

dos:
        cmp     ax, 0x251B
        jne     .chain
        inc     byte [cs:calls]
        cmp     byte [cs:calls], 2
        jne     .chain
        int     0x23
.chain: jmp     far [cs:old_dos]

resident_end:

install:
        mov     ax, 0x3521
        int     0x21
        mov     [old_dos], bx
        mov     [old_dos + 2], es
        mov     ax, 0x2521
        mov     dx, dos
        int     0x21
        mov     dx, (resident_end - $$ + 0x100 + 15) / 16
        mov     ax, 0x3100
        int     0x21
