# Included by the release's scripts: korvex_release_files(WORK FILES NAMES)
# copies FILES into the empty folder WORK as the release hands them out, the
# same bytes every time: each dated 1994-01-01 00:00 as DOS keeps dates, in
# local time, here UTC, and mode 0644 whatever the umask; NAMES gets their
# names.
# korvex_release_require(SCRIPT VARIABLE...): stops SCRIPT when one of them
# was not given with -D.
function(korvex_release_require script)
  foreach(variable IN LISTS ARGN)
    if(NOT DEFINED ${variable})
      message(FATAL_ERROR "${script} needs -D${variable}=...")
    endif()
  endforeach()
endfunction()

# Runs a command in WORK; what it prints is shown only when it fails.
function(korvex_release_run work)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${work}" RESULT_VARIABLE failed OUTPUT_VARIABLE printed
                  ERROR_VARIABLE printed)
  if(failed)
    message(FATAL_ERROR "failed: ${ARGN}\n${printed}")
  endif()
endfunction()

function(korvex_release_files work files names_var)
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  set(names "")
  foreach(file IN LISTS files)
    get_filename_component(name "${file}" NAME)
    file(COPY_FILE "${file}" "${work}/${name}")
    list(APPEND names "${name}")
  endforeach()
  korvex_release_run("${work}" chmod 0644 ${names})
  korvex_release_run("${work}" ${CMAKE_COMMAND} -E env TZ=UTC touch -t 199401010000 ${names})
  set(${names_var} ${names} PARENT_SCOPE)
endfunction()
