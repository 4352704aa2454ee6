# The page in one file (korvex-intro.html): the page with its module's script
# and its WebAssembly (in base64) inlined ahead of the page's own script,
# which takes them from there, so that it opens from a file as well as from
# a server. cmake -DPAGE=index.html -DSCRIPT=korvex-intro.js
# -DWASM=korvex-intro.wasm -DOUTPUT=korvex-intro.html -P single_file_page.cmake
file(READ ${PAGE} page)
file(READ ${SCRIPT} script)
execute_process(COMMAND base64 -w 0 ${WASM} OUTPUT_VARIABLE wasm RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "single-file page: cannot read ${WASM} in base64")
endif()
# A module script inline: it may hold the module's export, and nothing that
# ends the script element early.
string(FIND "${script}" "</script" early)
if(NOT early EQUAL -1)
  message(FATAL_ERROR "single-file page: ${SCRIPT} holds </script, which would end its inline script")
endif()
set(page_script "<script type=\"module\">")
string(FIND "${page}" "${page_script}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "single-file page: ${PAGE} has no ${page_script}")
endif()
string(SUBSTRING "${page}" 0 ${at} before)
string(SUBSTRING "${page}" ${at} -1 after)
string(CONCAT inline "<script type=\"module\">\n" "${script}"
  "\nconst wasmBase64 = '" "${wasm}" "';\n"
  "globalThis.korvexIntroInline = {\n"
  "  createKorvexIntro,\n"
  "  wasm: () => Uint8Array.from(atob(wasmBase64), (character) => character.charCodeAt(0)),\n"
  "};\n</script>\n")
# Written beside the output and renamed over it: never half a page.
file(WRITE ${OUTPUT}.part "${before}${inline}${after}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
