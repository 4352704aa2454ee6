# cmake -DCHECK=CHECK.cmake -DFIXTURE=DIR -P refuses_test.cmake
# A check of the tree run over a small tree (DIR) that breaks its rules in
# each way it can: it must fail and say the lines of DIR/expected.txt, in
# that order, and nothing else (CMake's own error text aside).
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -P ${CHECK}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(text "${out}${err}")
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree that breaks its rules:\n${text}")
endif()
file(STRINGS ${FIXTURE}/expected.txt expected)
# The check's own lines start at the margin; CMake indents its error's text.
string(REGEX MATCHALL "(^|\n)[^ \n][^\n]*" lines "${text}")
list(TRANSFORM lines STRIP)
list(FILTER lines EXCLUDE REGEX "^CMake Error")
if(NOT lines STREQUAL expected)
  string(REPLACE ";" "\n" got "${lines}")
  string(REPLACE ";" "\n" want "${expected}")
  message(FATAL_ERROR "the check said:\n${got}\nwhere it should say:\n${want}")
endif()
message("the check names each broken rule and nothing else")
