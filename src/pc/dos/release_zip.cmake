# Packs the DOS release archive: cmake -DZIP=zip -DWORK=DIR -DOUT=FILE.zip
# -DFILES="A;B" -P release_zip.cmake. The same files make the same bytes:
# each file as release_files.cmake dates it, and Info-ZIP's -X leaving out
# the extra fields that would carry each file's access and change times and
# owner.
include(${CMAKE_CURRENT_LIST_DIR}/release_files.cmake)
korvex_release_require(release_zip.cmake ZIP WORK OUT FILES)

korvex_release_files("${WORK}" "${FILES}" names)
file(REMOVE "${OUT}")  # zip adds to an archive that is there
korvex_release_run("${WORK}" ${CMAKE_COMMAND} -E env TZ=UTC "${ZIP}" -X -D -q "${OUT}" ${names})
