; WAIT.COM: empties the BIOS keyboard buffer (the keystroke that ended the
; intro is still in it), then waits for one new keystroke, touching neither
; the screen nor the cursor: the intro's last screen stays as it left it.
        org     0x100
flush:  mov     ah, 0x01
        int     0x16
        jz      wait_key
        xor     ah, ah
        int     0x16
        jmp     flush
wait_key:
        xor     ah, ah
        int     0x16
        mov     ax, 0x4C00
        int     0x21
