; TIMEEXEC.COM: the unpacking test's stopwatch. Waits for the start of a
; timer tick, runs PROBE.COM fifty times through DOS, and prints the ticks
; that took (the BIOS count at 0000:046C) as a decimal number. Exit code 0,
; or 1 when DOS cannot run PROBE.COM.
        org     0x100
%define RUNS 50
        mov     sp, stack_top
        mov     ah, 0x4A                ; keep only this program's memory
        mov     bx, (stack_top - $$ + 0x100 + 15) / 16
        int     0x21
        mov     ax, cs
        mov     [block + 4], ax
        mov     [block + 8], ax
        mov     [block + 12], ax
        xor     ax, ax
        mov     es, ax
        mov     ax, [es:0x46C]
.edge:  cmp     ax, [es:0x46C]
        je      .edge
        mov     ax, [es:0x46C]
        mov     [start], ax
        mov     byte [left], RUNS
.run:   mov     [saved_sp], sp
        push    cs
        pop     es
        mov     bx, block
        mov     dx, probe
        mov     ax, 0x4B00
        int     0x21
        mov     bx, cs                  ; DOS keeps no register but CS:IP
        mov     ds, bx
        mov     es, bx
        cli
        mov     ss, bx
        mov     sp, [saved_sp]
        sti
        jc      fail
        dec     byte [left]
        jnz     .run
        xor     ax, ax
        mov     es, ax
        mov     ax, [es:0x46C]
        sub     ax, [start]
        mov     bx, 10
        xor     cx, cx
.div:   xor     dx, dx
        div     bx
        push    dx
        inc     cx
        test    ax, ax
        jnz     .div
.out:   pop     dx
        add     dl, '0'
        mov     ah, 0x02
        int     0x21
        loop    .out
        mov     ax, 0x4C00
        int     0x21
fail:   mov     ax, 0x4C01
        int     0x21

probe:  db      "PROBE.COM", 0
tail:   db      0, 0x0D
block:  dw      0                       ; the environment: this one's
        dw      tail, 0
        dw      0x5C, 0                 ; the FCBs: this program's own
        dw      0x6C, 0
start:  dw      0
saved_sp: dw    0
left:   db      0
        align   2
        times   256 db 0
stack_top:
