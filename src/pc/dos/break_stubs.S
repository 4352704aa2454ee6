// The interrupt 0x1B (Ctrl-Break) and 0x23 (Ctrl-C) entry points. Either may
// arrive in the middle of anything, BIOS and DOS code included: each saves
// every register, sets DS = ES = SS = CS, runs the program's handler on a
// stack of its own and returns with IRET. The handler pointers live in the
// code segment so that they can be found before DS is set.
        .code16
        .section .text.break_stubs, "ax"

        .globl korvex_dos_break_stub
korvex_dos_break_stub:
        pushw   $0
        jmp     run_handler

        .globl korvex_dos_ctrl_c_stub
korvex_dos_ctrl_c_stub:
        pushw   $4
run_handler:
        pushal
        pushw   %ds
        pushw   %es
        pushw   %fs
        pushw   %gs
        movw    %ss, %cs:saved_ss
        movl    %esp, %cs:saved_esp
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    %ax, %ss
        movl    $handler_stack_top, %esp
        movw    %cs:saved_esp, %bx      // 40 bytes above it: the selector pushed first
        movw    %cs:saved_ss, %ds
        movw    40(%bx), %bx
        movw    %ax, %ds
        cld
        calll   *korvex_dos_handlers(%bx)
        movw    %cs:saved_ss, %ss
        movl    %cs:saved_esp, %esp
        popw    %gs
        popw    %fs
        popw    %es
        popw    %ds
        popal
        addw    $2, %sp
        iretw

        .section .data.break_stubs, "aw"
        .balign 4
        .globl korvex_dos_handlers
korvex_dos_handlers:                    // Ctrl-Break, then Ctrl-C: 32-bit code addresses
        .long   0, 0
saved_esp:
        .long   0
saved_ss:
        .word   0

        .section .bss.break_stubs, "aw", @nobits
        .balign 4
        .space  512
handler_stack_top:

        .section .note.GNU-stack, "", @progbits
