// The start of KORVEX.COM as built: the unpacking stub, which the packer
// (tools/com_pack) puts in front of the packed program image. DOS enters
// it at 0x100 with CS = DS = ES = SS. Before anything is written, the stack
// included, it holds the memory block DOS gave (up to the segment named by
// the PSP's word at offset 2) against all the unpacking needs: too small,
// it says so and ends with code 1, having written nothing outside the
// block. It puts the stack at the block's top, as MS-DOS does (DOSBox
// leaves SP at 0xFFFE whatever the block), copies the whole file up the
// segment to where neither the file nor the unpacked image reach
// (com_file.h lays it out), goes on in the copy,
// unpacks the image to 0x100 (stream format in tools/com_pack/lz.h) and
// jumps to it, with CS = DS = ES = SS as DOS left them. The program's own
// start (crt0.S) then checks the processor, so everything here is 8086 code.
//
// Registers while unpacking: DS:SI the stream in the copy, ES:DI the image,
// BP the image's end, DL the bits left of the last bit byte above a marker
// bit, BX the match's offset - 1, CX gamma values and lengths.
        .code16
        .arch i8086
        .section .text.unpack, "ax"
        .globl korvex_dos_unpack
korvex_dos_unpack:
        cld
        movw    %cs, %ax
        movw    2, %dx
        subw    %ax, %dx                // the block's paragraphs
        movw    %dx, %bx
        cmpw    $0x1000, %bx
        jb      1f
        movw    $0x1000, %bx            // a whole segment: SP 0 is its top
1:      movb    $4, %cl
        shlw    %cl, %bx
        movw    %bx, %sp
        cmpw    need_paragraphs, %dx
        jb      too_small
        addw    copy_paragraphs, %ax
        movw    %ax, %es
        movw    $0x100, %si
        movw    %si, %di
        movw    file_bytes, %cx
        movw    image_end, %bp
        rep movsb
        pushw   %es                     // DS = the copy, ES = the program
        pushw   %ds
        popw    %es
        popw    %ds
        pushw   %ds
        movw    $in_the_copy, %ax
        pushw   %ax
        lretw
in_the_copy:
        movw    $packed_image, %si
        movw    $0x100, %di
        movb    $0x80, %dl
        jmp     next_token
literal:
        movsb
next_token:
        cmpw    %bp, %di
        jae     unpacked
        call    get_bit
        jnc     literal
        call    get_gamma               // the offset's high byte + 1
        decw    %cx
        movb    %cl, %bh
        lodsb
        movb    %al, %bl
        call    get_gamma               // the length - 1
        incw    %cx
        pushw   %si
        pushw   %ds
        movw    %di, %si
        subw    %bx, %si
        decw    %si
        pushw   %es
        popw    %ds
        rep movsb
        popw    %ds
        popw    %si
        jmp     next_token
unpacked:
        pushw   %es
        popw    %ds
        pushw   %es
        movw    $0x100, %ax
        pushw   %ax
        lretw

get_gamma:
        movw    $1, %cx
1:      call    get_bit
        jnc     2f
        call    get_bit
        rclw    $1, %cx
        jmp     1b
2:      ret

// The next bit into CF. A byte's bits leave from the top; the marker bit
// shifted in behind them tells when the last has gone.
get_bit:
        addb    %dl, %dl
        jnz     1f
        movb    (%si), %dl
        incw    %si
        adcb    %dl, %dl
1:      ret

too_small:
        movw    $memory_message, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4C01, %ax
        int     $0x21

memory_message:
        .ascii  "Not enough free memory for KORVEX.\r\n$"

// Filled in by the packer, in this order (com_file.h).
need_paragraphs:
        .word   0xFFFF
copy_paragraphs:
        .word   0xFFFF
file_bytes:
        .word   0xFFFF
image_end:
        .word   0xFFFF
packed_image:

        .section .note.GNU-stack, "", @progbits
