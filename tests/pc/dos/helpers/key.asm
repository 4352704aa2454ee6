; KEY.COM: puts one keystroke, 'x' (scan code 0x2D), into the BIOS keyboard
; buffer, as a user typing ahead would. Exit code 0, or 1 when the buffer is
; full.
        org     0x100
        mov     ah, 0x05
        mov     cx, 0x2D78
        int     0x16
        mov     ah, 0x4C
        int     0x21
