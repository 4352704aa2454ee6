# cmake -DCHECK=check_layers.cmake -DFIXTURE=DIR -P refuses_test.cmake
# The layer check run over a small tree that breaks its rules in each way it
# can: it must fail and name every broken include and nothing else.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -P ${CHECK}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(text "${out}${err}")
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree that breaks its rules:\n${text}")
endif()
set(expected
  "src/a/uses.cpp: #include \"b/closed.h\": a may include only c b/open.h (src/layers.txt)"
  "src/b/closed.h: #include \"c/c.h\": b may include only (nothing) (src/layers.txt)"
  "src/c/c.h: #include \"a/local.h\": c may include only (nothing) (src/layers.txt)"
  "src/unlisted/u.cpp: its folder unlisted has no line in src/layers.txt"
  "tools/t/tool.cpp: #include \"a/local.h\": tools/t may include only c (src/layers.txt)")
string(REGEX MATCHALL "[^\n]*src/layers.txt[^\n]*\n" lines "${text}")
list(TRANSFORM lines STRIP)
list(FILTER lines EXCLUDE REGEX "^CMake Error|^layers:")
if(NOT lines STREQUAL expected)
  string(REPLACE ";" "\n" got "${lines}")
  string(REPLACE ";" "\n" want "${expected}")
  message(FATAL_ERROR "the check said:\n${got}\nwhere it should say:\n${want}")
endif()
message("the check names each broken include and the unlisted folder")
