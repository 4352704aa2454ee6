# cmake -DCOM=KORVEX.COM -DTEMPLATE=FILE_ID.DIZ.in -DOUT=FILE_ID.DIZ -P make_diz.cmake
# The release's description with the program's size in bytes written in,
# in DOS line ends.
file(SIZE "${COM}" KORVEX_COM_BYTES)
configure_file("${TEMPLATE}" "${OUT}" @ONLY NEWLINE_STYLE DOS)
