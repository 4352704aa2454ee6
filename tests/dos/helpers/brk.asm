; BRK.COM N: stays resident and, N timer ticks later, raises interrupt 0x1B
; from the timer interrupt, as the keyboard BIOS does when Ctrl-Break is
; pressed. It acts once.
        org     0x100
        jmp     install

old_timer:      dd      0
ticks_left:     dw      0

timer:
        pushf
        call    far [cs:old_timer]      ; the BIOS counts the tick and ends the interrupt
        cmp     word [cs:ticks_left], 0
        je      .done
        dec     word [cs:ticks_left]
        jnz     .done
        int     0x1B
.done:  iret

resident_end:

install:
        call    parse_number
        mov     [ticks_left], ax
        mov     ax, 0x3508
        int     0x21
        mov     [old_timer], bx
        mov     [old_timer + 2], es
        mov     ax, 0x2508
        mov     dx, timer
        int     0x21
        mov     dx, (resident_end - $$ + 0x100 + 15) / 16
        mov     ax, 0x3100
        int     0x21

%include "common.inc"
