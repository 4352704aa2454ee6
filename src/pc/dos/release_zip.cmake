# Packs the DOS release archive: cmake -DZIP=zip -DWORK=DIR -DOUT=FILE.zip
# -DFILES="A;B" -P release_zip.cmake. The same files make the same bytes:
# each dated 1994-01-01 00:00 as DOS keeps dates, in local time, here UTC;
# mode 0644 whatever the umask; and Info-ZIP's -X leaving out the extra
# fields that would carry each file's access and change times and owner.
foreach(variable ZIP WORK OUT FILES)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "release_zip.cmake needs -D${variable}=...")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "failed: ${ARGN}")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(names "")
foreach(file IN LISTS FILES)
  get_filename_component(name "${file}" NAME)
  file(COPY_FILE "${file}" "${WORK}/${name}")
  list(APPEND names "${name}")
endforeach()
run(chmod 0644 ${names})
run(${CMAKE_COMMAND} -E env TZ=UTC touch -t 199401010000 ${names})
file(REMOVE "${OUT}")  # zip adds to an archive that is there
run(${CMAKE_COMMAND} -E env TZ=UTC "${ZIP}" -X -D -q "${OUT}" ${names})
