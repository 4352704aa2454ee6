# cmake -DROOT=DIR [-DTABLE=FILE] -P check_layers.cmake
#
# Holds every #include "..." in ROOT/src and ROOT/tools to the folder rules
# of ROOT/src/layers.txt (or TABLE). An include is looked up as the
# compilers see it: beside the file, then from src/, then from tools/; one
# found in none of them (a generated header) counts as the folder its path
# names below src/. Prints a line for each include that breaks a rule and
# fails; prints one line of what it checked and passes otherwise.
if(NOT DEFINED TABLE)
  set(TABLE ${ROOT}/src/layers.txt)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/layers_table.cmake)
korvex_read_layers(${TABLE})

file(GLOB_RECURSE files RELATIVE ${ROOT}
     ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/src/*.S ${ROOT}/src/*.in
     ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp)
list(SORT files)

set(failures 0)
set(checked 0)
foreach(file IN LISTS files)
  get_filename_component(file_dir ${file} DIRECTORY)
  # The folder as the table names it: below src/, or tools/NAME.
  string(REGEX REPLACE "^src/" "" folder "${file_dir}")
  file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  if(includes STREQUAL "")
    continue()
  endif()
  list(FIND folders "${folder}" known)
  if(known EQUAL -1)
    message("${file}: its folder ${folder} has no line in src/layers.txt")
    math(EXPR failures "${failures} + 1")
    continue()
  endif()
  string(MAKE_C_IDENTIFIER "${folder}" key)
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    math(EXPR checked "${checked} + 1")
    if(EXISTS ${ROOT}/${file_dir}/${header})
      set(found ${file_dir}/${header})
    elseif(EXISTS ${ROOT}/src/${header})
      set(found src/${header})
    elseif(EXISTS ${ROOT}/tools/${header})
      set(found tools/${header})
    else()
      set(found src/${header})
    endif()
    get_filename_component(found_dir ${found} DIRECTORY)
    string(REGEX REPLACE "^src/" "" found_folder "${found_dir}")
    string(REGEX REPLACE "^src/" "" found_file "${found}")
    if(found_folder STREQUAL folder)
      continue()
    endif()
    list(FIND allowed_${key} "${found_folder}" by_folder)
    list(FIND allowed_${key} "${found_file}" by_file)
    if(by_folder EQUAL -1 AND by_file EQUAL -1)
      string(REPLACE ";" " " rule "${allowed_${key}}")
      if(rule STREQUAL "")
        set(rule "(nothing)")
      endif()
      message("${file}: #include \"${header}\": ${folder} may include only ${rule} (src/layers.txt)")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "layers: ${failures} include(s) break the rules of src/layers.txt")
endif()
list(LENGTH files file_count)
message("layers: ${checked} includes in ${file_count} files keep to src/layers.txt")
