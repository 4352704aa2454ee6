; BRK.COM N: stays resident and, N timer ticks later, raises interrupt 0x1B
; from the timer interrupt, as the keyboard BIOS does when Ctrl-Break is
; pressed. It acts once.
%include "macros.inc"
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
        hook    0x08, old_timer, timer
        stay_resident resident_end

%include "common.inc"
