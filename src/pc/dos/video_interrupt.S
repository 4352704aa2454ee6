// pc::VideoInterrupt(RegisterRecord&): interrupt 0x10 with AX, BX, CX, DX,
// BP, SI, DI, DS and ES loaded from the record, and every register and the
// flags stored back into it afterwards.
        .code16
        .section .text.video_interrupt, "ax"
        .globl _ZN2pc14VideoInterruptERNS_14RegisterRecordE
_ZN2pc14VideoInterruptERNS_14RegisterRecordE:
        pushal
        pushw   %ds
        pushw   %es
        movw    40(%esp), %bx           // the record: above 4 segment bytes, 32 of pushal, 4 of return address
        pushw   %bx
        movw    16(%bx), %es
        movw    8(%bx), %bp
        movw    10(%bx), %si
        movw    12(%bx), %di
        movw    4(%bx), %cx
        movw    6(%bx), %dx
        movw    0(%bx), %ax
        pushw   14(%bx)
        movw    2(%bx), %bx
        popw    %ds
        int     $0x10
        pushfw
        pushw   %ds
        pushw   %bx
        movw    %ss, %bx                // SS is the program's own segment
        movw    %bx, %ds
        movw    6(%esp), %bx
        movw    %ax, 0(%bx)
        popw    2(%bx)
        movw    %cx, 4(%bx)
        movw    %dx, 6(%bx)
        movw    %bp, 8(%bx)
        movw    %si, 10(%bx)
        movw    %di, 12(%bx)
        popw    14(%bx)
        movw    %es, 16(%bx)
        popw    18(%bx)
        addw    $2, %sp
        popw    %es
        popw    %ds
        popal
        retl

        .section .note.GNU-stack, "", @progbits
