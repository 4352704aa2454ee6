; MODE13.COM: switches to the 320x200 256-colour graphics mode.
        org     0x100
        mov     ax, 0x0013
        int     0x10
        mov     ax, 0x4C00
        int     0x21
