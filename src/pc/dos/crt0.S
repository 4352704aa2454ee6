// Program start of KORVEX.COM. DOS loads the image at offset 0x100 of one
// segment and enters here with CS = DS = ES = SS.
        .code16
        .section .text.start, "ax"
        .globl _start
_start:
        // The rest of the program is 386 code. Only 8086 instructions and
        // short jumps up to the verdicts. First the memory block DOS gave,
        // up to the segment named by the PSP's word at offset 2: nothing is
        // written, the stack included, before it is known to hold the
        // variables and the stack; too small, the stack goes to its top (as
        // MS-DOS puts it; DOSBox leaves SP at 0xFFFE whatever the block).
        movw    %cs, %ax
        movw    2, %dx
        subw    %ax, %dx                // the block's paragraphs
        cmpw    $__memory_paragraphs, %dx
        jae     memory_ok
        movb    $4, %cl
        shlw    %cl, %dx
        movw    %dx, %sp
        movw    $memory_message, %dx
        jmp     say_and_end
memory_ok:
        movw    $__stack_top, %sp
        // Bits 12-15 of FLAGS are always set on an 8086 and always clear on
        // a 286 in real mode.
        pushfw
        popw    %ax
        movw    %ax, %cx
        andw    $0x0FFF, %ax
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        andw    $0xF000, %ax
        cmpw    $0xF000, %ax
        je      old_cpu
#ifdef KORVEX_PRETEND_286
        movw    %cx, %ax                // clears them as a 286 does
        andw    $0x0FFF, %ax
#else
        movw    %cx, %ax
        orw     $0xF000, %ax
#endif
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        pushw   %cx
        popfw
        testw   $0xF000, %ax
        jnz     cpu_ok
old_cpu:
        movw    $old_cpu_message, %dx
say_and_end:
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4C01, %ax
        int     $0x21

cpu_ok:
        // Compiled code addresses the stack through ESP: its upper half must
        // be clear.
        movl    $__stack_top, %esp
        cld
        // Every program variable starts at zero.
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        // No constructors to run: korvex.ld refuses a program that has any.
        calll   _Z9IntroMainv
        hlt

        .section .rodata.old_cpu, "a"
old_cpu_message:
        .ascii  "KORVEX needs an 80386 or later processor.\r\n$"
memory_message:
        .ascii  "Not enough free memory for KORVEX.\r\n$"

        .section .note.GNU-stack, "", @progbits
