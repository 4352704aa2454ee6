// The boot sector of KORVEX.IMG, the floppy that starts the intro on a PC
// with no operating system. The BIOS loads it to 0000:7C00 and enters it
// with the boot drive in DL. It reads the disk's FAT12 file system as
// mkfs.fat laid it out (its BIOS parameter block, which the build keeps in
// bytes 3-61), loads KORVEX.COM from the root directory to offset 0x100 of
// segment 0x1000, gives it a PSP and the registers as DOS gives a .COM
// program, and serves the DOS calls the program makes at interrupt 0x21:
// print a string (0x09), get and set a vector (0x35, 0x25), and end the
// program (0x4C), after which the screen stays as the program left it until
// a key, which restarts the PC through interrupt 0x19. A disk that cannot be
// read, a missing file or a broken chain of clusters gives one line and a
// halt. 8086 code: the program's own start checks for its 386.
        .code16
        .arch i8086
        .section .text.boot, "ax"
        .globl korvex_boot
korvex_boot:
        jmp     start
        nop
        .space  0x3E - 3                // the BIOS parameter block

// Fields of the parameter block, in the sector as loaded.
        .set    sectors_per_cluster, korvex_boot + 0x0D
        .set    reserved_sectors, korvex_boot + 0x0E
        .set    fat_count, korvex_boot + 0x10
        .set    root_entries, korvex_boot + 0x11
        .set    sectors_per_fat, korvex_boot + 0x16
        .set    sectors_per_track, korvex_boot + 0x18
        .set    heads, korvex_boot + 0x1A
        .set    drive_number, korvex_boot + 0x24
// The OEM name's 8 bytes, which nothing reads at boot, hold the loader's
// two words.
        .set    data_sector, korvex_boot + 0x03
        .set    sectors_left, korvex_boot + 0x05

        .set    fat_buffer, 0x7E00      // the first FAT, then the root directory
        .set    program_segment, 0x1000
        .set    tries, 5                // each sector: read, and after a failure reset the drive and read again

start:
        ljmp    $0, $1f                 // CS = 0, whatever the BIOS jumped with
1:      xorw    %ax, %ax
        movw    %ax, %ds
        movw    %ax, %es
        cli
        movw    %ax, %ss
        movw    $0x7C00, %sp
        sti
        cld
        movb    %dl, drive_number

        // Every FAT, then the root directory after them on the disk and in
        // memory; the files' clusters follow the root directory.
        movb    fat_count, %al
        cbw
        mulw    sectors_per_fat
        xchgw   %ax, %cx
        movw    reserved_sectors, %ax
        movw    $fat_buffer, %bx
        call    read_sectors
        movw    root_entries, %si
        addw    $15, %si                // 16 entries a sector
        movb    $4, %cl
        shrw    %cl, %si
        movw    %si, %cx
        movw    %bx, %di
        call    read_sectors
        movw    %ax, data_sector
        movw    root_entries, %dx

find_file:
        cmpb    $0, (%di)               // the directory's end
        je      fail
        movw    $file_name, %si
        movw    $11, %cx
        pushw   %di
        repe cmpsb
        popw    %di
        je      found
        addw    $32, %di
        decw    %dx
        jnz     find_file
fail:
        movw    $message, %si
        call    print
        cli
1:      hlt
        jmp     1b

found:
        // At most 0xFE00 bytes, so that whole sectors from 0x100 stay in the
        // segment.
        cmpw    $0, 0x1E(%di)
        jne     fail
        movw    0x1C(%di), %ax
        decw    %ax
        cmpw    $0xFE00, %ax
        jae     fail
        movb    $9, %cl
        shrw    %cl, %ax
        incw    %ax
        movw    %ax, sectors_left
        movw    0x1A(%di), %ax          // the first cluster
        movw    $program_segment, %bx
        movw    %bx, %es
        movw    $0x100, %bx

next_cluster:
        pushw   %ax
        decw    %ax
        decw    %ax
        cmpw    $0xFF0 - 2, %ax         // 0, 1, reserved, bad, or the chain's end before the file's
        jae     fail
        movb    sectors_per_cluster, %cl  // CH is 0 here: CX ran out in REPE CMPSB or LOOP
        mulw    %cx
        addw    data_sector, %ax
        subw    %cx, sectors_left
        call    read_sectors
        popw    %ax
        cmpw    $0, sectors_left
        jle     loaded
        // The next cluster: 12 bits at 1.5 bytes per cluster into the FAT.
        movw    %ax, %si
        shrw    $1, %si
        addw    %ax, %si
        movw    fat_buffer(%si), %dx
        testb   $1, %al
        jz      1f
        movb    $4, %cl
        shrw    %cl, %dx
1:      andw    $0x0FFF, %dx
        movw    %dx, %ax
        jmp     next_cluster

loaded:
        // The PSP, as DOS makes it, in what a program reads: INT 0x20 at 0,
        // the segment past the memory block at 2 (all conventional memory,
        // as DOS gives a .COM program), an empty command tail at 0x80.
        movw    $0x20CD, %es:0
        int     $0x12
        movb    $6, %cl
        shlw    %cl, %ax
        movw    %ax, %es:2
        movw    $0x0D00, %es:0x80
        movw    $dos_services, 0x21 * 4
        movw    %ds, 0x21 * 4 + 2
        // CS = DS = ES = SS, SP = 0xFFFE with a zero word there, as DOS
        // starts a .COM program.
        movw    %es, %ax
        movw    %ax, %ds
        cli
        movw    %ax, %ss
        xorw    %sp, %sp
        sti
        xorw    %ax, %ax
        pushw   %ax
        ljmp    $program_segment, $0x100

// Reads CX sectors from sector AX on into ES:BX, one at a time; returns AX
// and BX past them.
read_sectors:
        pushw   %ax
        pushw   %cx
        xorw    %dx, %dx
        divw    sectors_per_track
        movw    %dx, %cx
        incw    %cx                     // CL = the sector, from 1
        cwd
        divw    heads
        movb    %al, %ch                // the cylinder
        movb    %dl, %dh                // the head
        movb    drive_number, %dl
        movw    $tries, %si
1:      movw    $0x0201, %ax
        int     $0x13
        jnc     2f
        xorb    %ah, %ah
        int     $0x13
        decw    %si
        jnz     1b
        jmp     fail
2:      popw    %cx
        popw    %ax
        incw    %ax
        addb    $2, %bh
        loop    read_sectors
        ret

// DS:SI up to a '$' through the video service's teletype.
print:
        lodsb
        cmpb    $'$', %al
        je      1f
        movb    $0x0E, %ah
        xorw    %bx, %bx                // page 0
        int     $0x10
        jmp     print
1:      ret

// Interrupt 0x21: what the program calls of DOS; any other call returns
// with nothing changed.
dos_services:
        cmpb    $0x09, %ah
        je      print_string
        cmpb    $0x4C, %ah
        je      program_end
        pushw   %ax
        pushw   %di
        pushw   %es
        xorw    %di, %di
        movw    %di, %es
        pushw   %ax
        movb    $0, %ah
        shlw    $1, %ax
        shlw    $1, %ax
        xchgw   %ax, %di                // ES:DI = the vector
        popw    %ax
        cmpb    $0x35, %ah
        je      get_vector
        cmpb    $0x25, %ah
        jne     1f
        movw    %dx, %es:(%di)
        movw    %ds, %es:2(%di)
1:      popw    %es
        popw    %di
        popw    %ax
        iret
get_vector:
        lesw    %es:(%di), %bx
        popw    %di                     // the caller's ES, which ES:BX replaces
        popw    %di
        popw    %ax
        iret

print_string:
        pushw   %ax
        pushw   %bx
        pushw   %si
        movw    %dx, %si
        call    print
        popw    %si
        popw    %bx
        popw    %ax
        iret

// Where DOS would print its prompt: the screen stays, keys typed during the
// run are dropped, and the next key restarts the PC.
program_end:
        sti
1:      movb    $0x01, %ah
        int     $0x16
        jz      2f
        xorb    %ah, %ah
        int     $0x16
        jmp     1b
2:      xorb    %ah, %ah
        int     $0x16
        int     $0x19

message:
        .ascii  "KORVEX.COM is missing or unreadable.\r\n$"
file_name:
        .ascii  "KORVEX  COM"

        .org    510
        .word   0xAA55

        .section .note.GNU-stack, "", @progbits
