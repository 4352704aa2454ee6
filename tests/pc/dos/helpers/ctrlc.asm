; CTRLC.COM: stays resident and, as DOS does when it finds Ctrl-C pending
; at the start of a call, raises interrupt 0x23 on entry to the second
; "set vector 0x1B" call (function 0x25, AL = 0x1B) it sees: a program's
; first such call installs its handler, the second puts the old one back.
%include "macros.inc"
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
        hook    0x21, old_dos, dos
        stay_resident resident_end
