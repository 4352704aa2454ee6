# cmake -DFILE=KORVEX.COM -DLIMIT=BYTES [-DSTUB=UNPACK.BIN -DIMAGE=KORVEX.BIN]
#       -P check_size.cmake
# Prints the file's size, and with STUB and IMAGE its parts: the unpacking
# stub, the packed image (the rest of the file) and the unpacked code and
# data. Fails, and removes the file, when it is larger than LIMIT.
file(SIZE "${FILE}" size)
get_filename_component(name "${FILE}" NAME)
set(parts "")
if(DEFINED STUB AND DEFINED IMAGE)
  file(SIZE "${STUB}" stub)
  file(SIZE "${IMAGE}" image)
  math(EXPR packed "${size} - ${stub}")
  set(parts " (stub ${stub}, packed image ${packed}; unpacked code and data ${image})")
endif()
if(size GREATER LIMIT)
  file(REMOVE "${FILE}")
  # The figures on one line of their own, then the failure.
  message(NOTICE "${name} is ${size} bytes${parts}, over the limit of ${LIMIT}")
  message(FATAL_ERROR "${name} is over its size limit")
endif()
message(STATUS "${name}: ${size} bytes${parts}, limit ${LIMIT}")
