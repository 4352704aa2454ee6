# What `cmake --install` puts under the prefix, and the Debian packages that
# `cpack -G DEB` makes of the same files: korvex-intro with the programs, and
# korvex-intro-video with the recorder's video module alone, so that the
# programs do not pull in libavcodec and its hundred-odd libraries for an
# option most runs never give.

# The documentation folder is named after the package, not after the CMake
# project (whose name cannot hold a hyphen).
set(CMAKE_INSTALL_DOCDIR share/doc/korvex-intro CACHE PATH "Documentation (DATAROOTDIR/doc/korvex-intro)")
include(GNUInstallDirs)
# Installing (and cpack, which installs first) takes what the build made and
# never builds: a packaging run on a stale or broken tree stops at the
# missing file instead of compiling in it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
# Every file is the main package's but the video module.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME main)
# Folders made by installing are 0755 whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

install(TARGETS korvex-intro korvex-record RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The recorder's video encoders, loaded from there only when a video is made:
# the loader goes there from the programs' folder. A folder below
# LIBDIR/korvex-intro, as cpack would have the package call ldconfig for a
# shared object directly in one below LIBDIR, which a private module needs
# not (and lintian counts against it).
install(TARGETS korvex-video LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/korvex-intro/video COMPONENT video)
file(RELATIVE_PATH korvex_video_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/korvex-intro/video)
target_compile_definitions(korvex_video PRIVATE KORVEX_VIDEO_MODULE_FROM_BIN="${korvex_video_from_bin}")

# Each page's file name ends in its section: docs/man/NAME.SECTION.
file(GLOB korvex_man_pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/*.[0-9])
foreach(page IN LISTS korvex_man_pages)
  string(REGEX MATCH "[0-9]$" section ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The pages the README links to, beside it as in the source (the manual pages
# go to MANDIR).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN "man" EXCLUDE)

# Programs that not every build makes are looked for once every directory has
# been read, wherever their targets are defined.
function(korvex_install_optional)
  if(TARGET korvex-window)
    install(TARGETS korvex-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  # The DOS program is data here, a file for DOSBox or a real PC, and so are
  # the floppy and the CD that boot a PC into it; src/pc/dos names them in
  # KORVEX_COM, KORVEX_FLOPPY and KORVEX_CD.
  if(TARGET korvex_dos AND KORVEX_COM)
    install(FILES ${KORVEX_COM} ${KORVEX_FLOPPY} ${KORVEX_CD} DESTINATION ${CMAKE_INSTALL_DATADIR}/korvex-intro)
  endif()
endfunction()
cmake_language(DEFER CALL korvex_install_optional)

# The one place the package's maintainer is named: the Maintainer field, the
# changelog and the copyright file's contact.
set(KORVEX_PACKAGE_MAINTAINER "korvex-intro maintainers <maintainers@users.noreply.c-seed-2bc593d0.example>"
    CACHE STRING "Maintainer of the Debian package: Name <address>")
# The Debian revision of this release's package: 0.2.0-1 is the first
# package of 0.2.0.
set(KORVEX_DEBIAN_REVISION 1 CACHE STRING "Debian revision of the package")
set(KORVEX_DEBIAN_VERSION ${PROJECT_VERSION}-${KORVEX_DEBIAN_REVISION})

# Values reach CPackConfig.cmake as they are written here.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvex-intro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KORVEX_PACKAGE_MAINTAINER})
# Each package's summary and text; the text ends with a newline, as cpack
# strips the last line it is given, which would take the indent from a
# bullet's continuation line.
set(CPACK_DEBIAN_MAIN_DESCRIPTION [[DOS text-mode intro of korvex syndicatrium, on a modelled PC
A short DOS text-mode intro for the group "korvex syndicatrium",
re-created in C++. On an 80x25 colour text screen it flashes white, fades
to black, fades in a line-art logo, lets small red and grey drips fall
beneath the letters until a key is pressed, then flashes and fades over
to a credits screen.
.
The package holds:
 - korvex-intro, the intro in a terminal at the PC's pace;
 - korvex-window, the intro in a window, drawn pixel for pixel as the VGA
   drew it;
 - korvex-record, the intro on a virtual clock, writing the final screen, a
   trace of every event, an asciicast recording, a PNG picture, an
   animated GIF or a video (Matroska, MP4 or WebM);
 - KORVEX.COM, the intro as a DOS program for a real PC (386 or later,
   VGA) or an emulator such as DOSBox, in /usr/share/korvex-intro, with
   KORVEX.IMG, a floppy that boots a PC straight into it, and KORVEX.ISO,
   a CD that boots the same floppy.
.
korvex-record's --video needs the package korvex-intro-video.
]])
set(CPACK_DEBIAN_VIDEO_DESCRIPTION [[video encoders of korvex-record, the korvex intro's recorder
The module that korvex-intro's recorder, korvex-record, loads for --video:
the whole run of the intro as a video of every frame the VGA drew, in
Matroska (lossless RGB H.264), MP4 (H.264) or WebM (VP9), through
libavformat and libavcodec.
]])
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KORVEX_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KORVEX_PACKAGE_MAINTAINER})
# One package per component, both from one cpack run.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL main video)
set(CPACK_DEBIAN_MAIN_PACKAGE_NAME korvex-intro)
set(CPACK_DEBIAN_VIDEO_PACKAGE_NAME korvex-intro-video)
set(CPACK_DEBIAN_MAIN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_VIDEO_PACKAGE_SECTION video)
set(CPACK_DEBIAN_MAIN_PACKAGE_RECOMMENDS korvex-intro-video)
# The module is loaded by this very release's recorder.
set(CPACK_DEBIAN_VIDEO_PACKAGE_DEPENDS "korvex-intro (= ${KORVEX_DEBIAN_VERSION})")
# Depends comes from the libraries the programs link, through dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Debian's layout of the staged files (cmake/debian/layout.cmake): the
# programs that play the intro are games and go to /usr/games with pages in
# section 6; the recorder is a tool and stays in /usr/bin with its page in
# section 1.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/debian/layout.cmake)
set(CPACK_KORVEX_GAMES korvex-intro korvex-window)
set(CPACK_KORVEX_OBJCOPY ${CMAKE_OBJCOPY})
# The font tables' licence text, as fonts-pc's own copyright file gives it
# (CC BY-SA 4.0 is not among Debian's common licences): the paragraph after
# its "License: CC-BY-SA-4.0" line, up to the blank line that ends it.
set(KORVEX_PC_FONT_COPYRIGHT /usr/share/doc/fonts-pc/copyright CACHE FILEPATH
    "Debian fonts-pc's copyright file, whose CC BY-SA 4.0 text the package's copyright file repeats")
file(READ ${KORVEX_PC_FONT_COPYRIGHT} korvex_font_copyright)
string(REGEX MATCH "\nLicense: CC-BY-SA-4.0[^\n]*\n(( [^\n]*\n)+)" korvex_font_licence "${korvex_font_copyright}")
if(NOT CMAKE_MATCH_1)
  message(FATAL_ERROR "${KORVEX_PC_FONT_COPYRIGHT} has no CC-BY-SA-4.0 licence paragraph")
endif()
string(REGEX REPLACE "\n$" "" KORVEX_FONT_LICENCE_TEXT "${CMAKE_MATCH_1}")
# The same commit packs to the same bytes: every staged file's time, the
# changelog's date and the archives' own times are SOURCE_DATE_EPOCH, which
# the packing takes from the environment or else from the checkout's commit
# (cmake/debian/layout.cmake, at packing time, so that a commit made since
# configuring counts).
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/copyright.in ${CMAKE_BINARY_DIR}/debian/copyright @ONLY)
set(CPACK_KORVEX_COPYRIGHT ${CMAKE_BINARY_DIR}/debian/copyright)
set(CPACK_KORVEX_CHANGELOG_TEMPLATE ${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in)
set(CPACK_KORVEX_DEBIAN_VERSION ${KORVEX_DEBIAN_VERSION})
set(CPACK_KORVEX_PROJECT_VERSION ${PROJECT_VERSION})
set(CPACK_KORVEX_MAINTAINER ${KORVEX_PACKAGE_MAINTAINER})
set(CPACK_KORVEX_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_KORVEX_LINTIAN_OVERRIDES ${CMAKE_SOURCE_DIR}/cmake/debian/lintian-overrides)

# `make package_source` packs the checkout without its builds.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/\\.git$" "/build[^/]*/" "/out/" "\\.swp$")

include(CPack)
