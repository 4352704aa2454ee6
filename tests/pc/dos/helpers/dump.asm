; DUMP.COM FILE   writes the machine's state now to FILE.
; DUMP.COM /T N   stays resident and takes the same record from the timer
;                 interrupt N ticks later (it reads the DAC there: ask for a
;                 tick at which the program is not programming it).
; DUMP.COM /R FILE writes the record taken by the resident copy to FILE.
;
; The record, 4832 bytes:
;      0  4000  the displayed text memory: B000:0000 in mode 7, else B800:0000
;   4000   768  DAC entries 0-255, red, green, blue
;   4768     2  cursor record of page 0 (0040:0050): column, row
;   4770     2  cursor shape (0040:0060): end line, start line
;   4772     1  video mode (0040:0049)
;   4773     1  CRT controller register 0x0A, cursor start
;   4774     1  CRT controller register 0x0B, cursor end
;   4775     1  1 when the record was taken
;   4776     2  keyboard buffer head (0040:001A)
;   4778     2  keyboard buffer tail (0040:001C)
;   4780     4  vector 0x1B, offset then segment
;   4784     4  vector 0x23
;   4788     4  tick count (0040:006C)
;   4792     2  CRT controller registers 0x0E, 0x0F: cursor location high, low
;   4794     6  zero
;   4800    32  keyboard buffer (0040:001E)
%include "macros.inc"
        org     0x100
        jmp     start

RECORD_SIZE     equ     4832
FIND_VECTOR     equ     0x66            ; points the reader at the resident record

old_timer:      dd      0
ticks_left:     dw      0
signature:      db      'KXDUMP'

timer:
        pushf
        call    far [cs:old_timer]
        cmp     word [cs:ticks_left], 0
        je      .done
        dec     word [cs:ticks_left]
        jnz     .done
        push    es
        push    di
        push    cs
        pop     es
        mov     di, record
        call    take_record
        pop     di
        pop     es
.done:  iret

; Fills ES:DI with the record; keeps every register but the flags.
take_record:
        push    ax
        push    bx
        push    cx
        push    dx
        push    si
        push    di
        push    ds
        cld
        mov     ax, 0x0040
        mov     ds, ax
        mov     ax, 0xB800
        cmp     byte [0x49], 7
        jne     .colour
        mov     ax, 0xB000
.colour:
        mov     ds, ax
        xor     si, si
        mov     cx, 2000
        rep     movsw
        mov     dx, 0x3C7
        xor     al, al
        out     dx, al
        mov     dx, 0x3C9
        mov     cx, 768
.dac:   in      al, dx
        stosb
        loop    .dac
        mov     ax, 0x0040
        mov     ds, ax
        mov     ax, [0x50]
        stosw
        mov     ax, [0x60]
        stosw
        mov     al, [0x49]
        stosb
        mov     dx, [0x63]
        mov     al, 0x0A
        call    crtc_read
        stosb
        mov     al, 0x0B
        call    crtc_read
        stosb
        mov     al, 1
        stosb
        mov     ax, [0x1A]
        stosw
        mov     ax, [0x1C]
        stosw
        xor     ax, ax
        mov     ds, ax
        mov     si, 0x1B * 4
        movsw
        movsw
        mov     si, 0x23 * 4
        movsw
        movsw
        mov     ax, 0x0040
        mov     ds, ax
        mov     si, 0x6C
        movsw
        movsw
        mov     al, 0x0E
        call    crtc_read
        stosb
        mov     al, 0x0F
        call    crtc_read
        stosb
        xor     ax, ax
        mov     cx, 3
        rep     stosw
        mov     si, 0x1E
        mov     cx, 16
        rep     movsw
        pop     ds
        pop     di
        pop     si
        pop     dx
        pop     cx
        pop     bx
        pop     ax
        ret

; AL = register, DX = controller index port; returns the register in AL.
crtc_read:
        out     dx, al
        inc     dx
        in      al, dx
        dec     dx
        ret

record: times RECORD_SIZE db 0
resident_end:

start:
        mov     si, 0x81
        call    skip_blanks
        cmp     word [si], '/T'
        je      resident
        cmp     word [si], '/t'
        je      resident
        cmp     word [si], '/R'
        je      read_resident
        cmp     word [si], '/r'
        je      read_resident
        push    cs
        pop     es
        mov     di, record
        call    take_record
        mov     dx, si
        jmp     write_record

read_resident:
        add     si, 2
        call    skip_blanks
        push    si
        mov     ax, 0x3500 + FIND_VECTOR
        int     0x21
        pop     dx
        mov     si, signature
        lea     di, [bx - (record - signature)]
        mov     cx, 6
        repe    cmpsb
        jne     fail
        push    es
        pop     ds
        mov     si, bx
        push    cs
        pop     es
        mov     di, record
        mov     cx, RECORD_SIZE
        rep     movsb
        push    cs
        pop     ds
        ; DX: the file name

write_record:
        ; the name ends at the first blank or carriage return
        mov     si, dx
.end:   cmp     byte [si], ' '
        jbe     .cut
        inc     si
        jmp     .end
.cut:   mov     byte [si], 0
        write_file_and_exit RECORD_SIZE, record
fail:   mov     ax, 0x4C01
        int     0x21

resident:
        call    parse_number
        mov     [ticks_left], ax
        hook    0x08, old_timer, timer
        mov     ax, 0x2500 + FIND_VECTOR
        mov     dx, record
        int     0x21
        stay_resident resident_end

skip_blanks:
        cmp     byte [si], ' '
        jne     .done
        inc     si
        jmp     skip_blanks
.done:  ret

%include "common.inc"
