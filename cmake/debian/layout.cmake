# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the files it has staged for the
# Debian package, before it packs them: Debian's own layout for the same
# install. The programs go to /usr/games, the manual pages are compressed,
# the licence is the machine-readable copyright file (with the changelog),
# and the programs and the recorder's video module lose the sections a
# Debian build strips.
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
if(NOT IS_DIRECTORY "${root}/usr")
  message(FATAL_ERROR "no staged /usr in '${root}'")
endif()

file(MAKE_DIRECTORY "${root}/usr/games")
foreach(game IN LISTS CPACK_KORVEX_GAMES)
  if(EXISTS "${root}/usr/bin/${game}")
    file(RENAME "${root}/usr/bin/${game}" "${root}/usr/games/${game}")
  endif()
endforeach()
file(GLOB_RECURSE modules "${root}/usr/lib/*.so")
file(GLOB programs "${root}/usr/bin/*" "${root}/usr/games/*")
list(APPEND programs ${modules})
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_KORVEX_OBJCOPY}" --remove-section=.comment --remove-section=.note "${program}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objcopy failed on ${program}")
  endif()
endforeach()
file(GLOB left_in_bin "${root}/usr/bin/*")
if(left_in_bin)
  message(FATAL_ERROR "not a game, in /usr/bin: ${left_in_bin}")
endif()
file(REMOVE_RECURSE "${root}/usr/bin")

file(GLOB_RECURSE pages "${root}/usr/share/man/*")
foreach(page IN LISTS pages)
  # -n: no name or time stamp inside, so the same page packs the same.
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${page}")
  endif()
endforeach()

set(doc "${root}/usr/share/doc/korvex-intro")
file(REMOVE "${doc}/LICENSE")  # common-licenses has it; the copyright file names it
file(COPY_FILE "${CPACK_KORVEX_COPYRIGHT}" "${doc}/copyright")
file(COPY_FILE "${CPACK_KORVEX_CHANGELOG}" "${doc}/changelog.Debian")
execute_process(COMMAND gzip -9nf "${doc}/changelog.Debian" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip failed on the changelog")
endif()

# What lintian would say of a package for Debian's archive but that does not
# hold for this one, each with its reason.
file(MAKE_DIRECTORY "${root}/usr/share/lintian/overrides")
file(COPY_FILE "${CPACK_KORVEX_LINTIAN_OVERRIDES}" "${root}/usr/share/lintian/overrides/korvex-intro")
