# Makes KORVEX.IMG: cmake -DMKFS_FAT=mkfs.fat -DMCOPY=mcopy -DBOOT=BOOT.BIN
# -DWORK=DIR -DOUT=KORVEX.IMG -DFILES="A;B" -P make_floppy.cmake.
# A 1.44 MB floppy as mkfs.fat lays one out (80 cylinders, 2 heads, 18
# sectors a track, FAT12, the label KORVEX; --invariant for the same volume
# serial number and dates every time), the boot sector's code put around
# the parameter block mkfs.fat wrote (its jump, bytes 0-2, and bytes 62-511),
# and the files copied on by mtools with the release's dates. Written beside
# OUT and renamed, so OUT is whole or absent.
include(${CMAKE_CURRENT_LIST_DIR}/release_files.cmake)
korvex_release_require(make_floppy.cmake MKFS_FAT MCOPY BOOT WORK OUT FILES)

file(SIZE "${BOOT}" boot_bytes)
if(NOT boot_bytes EQUAL 512)
  message(FATAL_ERROR "${BOOT} is ${boot_bytes} bytes, not a sector of 512")
endif()
korvex_release_files("${WORK}" "${FILES}" names)
set(disk "${OUT}.tmp")
file(REMOVE "${OUT}" "${disk}")
korvex_release_run("${WORK}" "${MKFS_FAT}" -C --invariant -F 12 -n KORVEX "${disk}" 1440)
korvex_release_run("${WORK}" dd "if=${BOOT}" "of=${disk}" bs=1 count=3 conv=notrunc status=none)
korvex_release_run("${WORK}" dd "if=${BOOT}" "of=${disk}" bs=1 skip=62 seek=62 count=450 conv=notrunc status=none)
korvex_release_run("${WORK}" ${CMAKE_COMMAND} -E env TZ=UTC MTOOLS_SKIP_CHECK=1 "${MCOPY}" -m -i "${disk}" ${names} ::/)
file(RENAME "${disk}" "${OUT}")
