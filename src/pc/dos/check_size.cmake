# cmake -DFILE=KORVEX.COM -DLIMIT=BYTES -P check_size.cmake: fails, and
# removes the file, when it is larger than LIMIT.
file(SIZE "${FILE}" size)
if(size GREATER LIMIT)
  file(REMOVE "${FILE}")
  message(FATAL_ERROR "${FILE} is ${size} bytes, over the limit of ${LIMIT}")
endif()
get_filename_component(name "${FILE}" NAME)
message(STATUS "${name}: ${size} bytes")
