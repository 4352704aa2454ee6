# Makes KORVEX.ISO: cmake -DXORRISO=xorriso -DFLOPPY=KORVEX.IMG -DWORK=DIR
# -DOUT=KORVEX.ISO -P make_cd.cmake. A CD that boots the floppy by El
# Torito's floppy emulation (xorriso's default for a 1.44 MB boot image) and
# holds it as a file; its dates the release's, 1994-01-01 00:00 UTC, for the
# same bytes every time. Written beside OUT and renamed.
include(${CMAKE_CURRENT_LIST_DIR}/release_files.cmake)
korvex_release_require(make_cd.cmake XORRISO FLOPPY WORK OUT)

korvex_release_files("${WORK}/disc" "${FLOPPY}" names)
korvex_release_run("${WORK}/disc" ${CMAKE_COMMAND} -E env TZ=UTC touch -t 199401010000 .)
set(cd "${OUT}.tmp")
file(REMOVE "${OUT}" "${cd}")
korvex_release_run("${WORK}" ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=757382400 "${XORRISO}" -as mkisofs -quiet
                   -V KORVEX -b KORVEX.IMG -c BOOT.CAT -o "${cd}" "${WORK}/disc")
file(RENAME "${cd}" "${OUT}")
