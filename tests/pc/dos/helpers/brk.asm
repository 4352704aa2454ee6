; BRK.COM N: stays resident and, N timer ticks later, does from the timer
; interrupt what the keyboard BIOS does when Ctrl-Break is pressed: it
; empties the keyboard buffer, sets the BIOS's break flag, issues interrupt
; 0x1B and stores the Ctrl-Break word 0000 in the buffer. It acts once.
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
        push    ax
        push    bx
        push    ds
        mov     ax, 0x0040
        mov     ds, ax
        mov     bx, [0x80]              ; the buffer's start
        mov     [0x1A], bx              ; head and tail there: empty
        mov     [0x1C], bx
        or      byte [0x71], 0x80       ; Ctrl-Break seen
        int     0x1B
        mov     ax, 0x0040
        mov     ds, ax
        mov     bx, [0x1C]
        mov     word [bx], 0x0000       ; the Ctrl-Break word
        add     bx, 2
        cmp     bx, [0x82]              ; past the buffer's end: back to its start
        jb      .stored
        mov     bx, [0x80]
.stored:
        mov     [0x1C], bx
        pop     ds
        pop     bx
        pop     ax
.done:  iret

resident_end:

install:
        call    parse_number
        mov     [ticks_left], ax
        hook    0x08, old_timer, timer
        stay_resident resident_end

%include "common.inc"
