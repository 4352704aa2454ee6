# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the files it has staged for the
# Debian packages, one folder per component, before it packs them: Debian's
# own layout for the same install.
# - main (korvex-intro): the programs that play the intro are games, in
#   /usr/games; the recorder is a tool and stays in /usr/bin.
# - video (korvex-intro-video): the recorder's video module.
# In both the manual pages are compressed, the licence is the machine-readable
# copyright file (with the changelog), the programs and the module lose the
# sections a Debian build strips, and every file and folder gets a fixed mode;
# SOURCE_DATE_EPOCH is set for cpack, so that one commit packs to the same
# bytes.
set(top ${CPACK_TEMPORARY_INSTALL_DIRECTORY})

# The environment's SOURCE_DATE_EPOCH, or the commit's time. Set here for
# cpack too, which stamps the archives it writes with it.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  execute_process(COMMAND git -C "${CPACK_KORVEX_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "no SOURCE_DATE_EPOCH and no git commit in ${CPACK_KORVEX_SOURCE_DIR} to take it from")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
set(epoch $ENV{SOURCE_DATE_EPOCH})
string(TIMESTAMP KORVEX_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)  # from SOURCE_DATE_EPOCH
set(KORVEX_DEBIAN_VERSION ${CPACK_KORVEX_DEBIAN_VERSION})
set(PROJECT_VERSION ${CPACK_KORVEX_PROJECT_VERSION})
set(KORVEX_PACKAGE_MAINTAINER ${CPACK_KORVEX_MAINTAINER})
configure_file(${CPACK_KORVEX_CHANGELOG_TEMPLATE} ${top}/changelog.Debian @ONLY)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "failed: ${ARGN}")
  endif()
endfunction()

# What every package of the source has in /usr/share/doc/PACKAGE.
function(package_documents root package)
  set(doc "${root}/usr/share/doc/${package}")
  file(MAKE_DIRECTORY "${doc}")
  file(REMOVE "${doc}/LICENSE")  # common-licenses has it; the copyright file names it
  file(COPY_FILE "${CPACK_KORVEX_COPYRIGHT}" "${doc}/copyright")
  file(COPY_FILE "${top}/changelog.Debian" "${doc}/changelog.Debian")
  run(gzip -9nf "${doc}/changelog.Debian")
  # What lintian would say of a package for Debian's archive but that does
  # not hold for this one, each with its reason.
  file(MAKE_DIRECTORY "${root}/usr/share/lintian/overrides")
  # Each package's lines, and the ones for every package, without the others'.
  file(STRINGS "${CPACK_KORVEX_LINTIAN_OVERRIDES}" lines)
  set(overrides "")
  set(comment "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^#")
      string(APPEND comment "${line}\n")
    elseif(line MATCHES "^(PACKAGE|${package}): (.*)$")
      string(APPEND overrides "${comment}${package}: ${CMAKE_MATCH_2}\n")
      set(comment "")
    elseif(line MATCHES ":")
      set(comment "")
    endif()
  endforeach()
  file(WRITE "${root}/usr/share/lintian/overrides/${package}" "${overrides}")
endfunction()

set(main "${top}/main")
set(video "${top}/video")
foreach(root IN ITEMS "${main}" "${video}")
  if(NOT IS_DIRECTORY "${root}/usr")
    message(FATAL_ERROR "no staged /usr in '${root}'")
  endif()
endforeach()

file(MAKE_DIRECTORY "${main}/usr/games")
foreach(game IN LISTS CPACK_KORVEX_GAMES)
  if(EXISTS "${main}/usr/bin/${game}")
    file(RENAME "${main}/usr/bin/${game}" "${main}/usr/games/${game}")
  endif()
endforeach()
file(GLOB_RECURSE modules "${video}/usr/lib/*.so")
file(GLOB programs "${main}/usr/bin/*" "${main}/usr/games/*")
foreach(program IN LISTS programs modules)
  run("${CPACK_KORVEX_OBJCOPY}" --remove-section=.comment --remove-section=.note "${program}")
endforeach()

file(GLOB_RECURSE pages "${main}/usr/share/man/*")
foreach(page IN LISTS pages)
  # -n: no name or time stamp inside, so the same page packs the same.
  run(gzip -9nf "${page}")
endforeach()

package_documents("${main}" korvex-intro)
package_documents("${video}" korvex-intro-video)

# Last, so that nothing above changes a mode again: folders and programs
# 0755, other files 0644, whatever the umask made them. (The files' times
# are cpack's to set: every entry of its archives takes SOURCE_DATE_EPOCH.)
foreach(root IN ITEMS "${main}" "${video}")
  run(find "${root}" -type d -exec chmod 0755 {} +)
  run(find "${root}" -type f -perm /111 -exec chmod 0755 {} +)
  run(find "${root}" -type f ! -perm /111 -exec chmod 0644 {} +)
endforeach()
