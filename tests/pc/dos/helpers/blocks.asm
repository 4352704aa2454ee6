; BLOCKS.COM: writes to standard output the size of the memory block DOS
; gave it, in paragraphs from its PSP (the PSP's word at offset 2 less the
; PSP's segment), in decimal and a line end, and exits with code 0. Named as long as
; KORVEX.COM so that DOS gives both the same environment and so the same
; block. It writes nothing to memory but its stack, and that only once its
; block is known to hold it: SP goes to the block's top first.
        org     0x100
        mov     ax, [2]
        mov     bx, cs
        sub     ax, bx
        cmp     ax, 0x1000
        jae     .whole
        mov     cl, 4
        mov     dx, ax
        shl     dx, cl
        mov     sp, dx
.whole:
        mov     bx, 10
        xor     cx, cx
.digit: xor     dx, dx
        div     bx
        push    dx
        inc     cx
        test    ax, ax
        jnz     .digit
.print: pop     dx
        add     dl, '0'
        mov     ah, 0x02
        int     0x21
        loop    .print
        mov     dx, line_end
        mov     ah, 0x09
        int     0x21
        mov     ax, 0x4C00
        int     0x21
line_end:
        db      13, 10, "$"
