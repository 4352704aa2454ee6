/* KORVEX.COM: one segment, the image loaded at offset 0x100 behind the PSP,
   then the zeroed variables and the stack, all below 64 KB. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.text.start))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .init_array : {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*) SORT_BY_INIT_PRIORITY(.ctors.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
  }
  .data : { *(.data .data.*) }
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*) *(COMMON)
    __bss_end = .;
  }
  .stack (NOLOAD) : {
    . = ALIGN(4);
    . += 4096;
    __stack_top = .;
  }
  /* What crt0.S holds DOS's memory block to, from the segment's start. */
  __memory_paragraphs = (__stack_top + 15) / 16;
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.fini_array*) *(.dtors*) }
}

/* Every variable is constant-initialised or zeroed: crt0.S runs no
   constructors, so a program that needs one must not link. */
ASSERT(__init_array_end == __init_array_start, "KORVEX.COM: a variable needs a constructor, which crt0.S does not run")
ASSERT(__stack_top <= 0xFFF0, "KORVEX.COM: the program and its stack do not fit in one 64 KB segment")
