; IMGOUT.COM: the front of the unpacking stub's test images. Once unpacked
; at 0x100 it writes the whole image, as it then stands in memory, to
; IMAGE.OUT, and exits with code 0 (1 when DOS refuses the file). The test
; appends the image's payload and stores the image's size in `size`; as
; assembled it is 0, and the program writes an empty file.
        org     0x100
%include "macros.inc"
        jmp     short start
size:   dw      0
start:
        mov     dx, name
        write_file_and_exit [size], 0x100
name:   db      "IMAGE.OUT", 0
