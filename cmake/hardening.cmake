# The hardening Debian's package builds get (what `dpkg-buildflags` gives
# with DEB_BUILD_MAINT_OPTIONS=hardening=+all on Debian 12), for every
# native program and library: stack protection, fortified libc calls,
# read-only relocations bound at start (Debian's g++ makes position-
# independent programs by default). Not for the sanitizer build, whose
# instrumentation fortification would hide. KORVEX.COM and the web page are
# built with flags of their own and do not see these.
option(KORVEX_HARDENING "Build with the distribution's hardening flags" ON)
if(KORVEX_HARDENING AND NOT KORVEX_SANITIZE)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # Fortification needs the optimiser: not in a Debug build, where glibc
  # would warn.
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
