# Build step: turns the page scripts into a C++ source (raw string literals), so the host
# carries them without files next to it.
#   cmake -DPAGE_DIR=<host/page> -DOUTPUT=<file.cpp> -P embed_page_scripts.cmake
set(scripts bridge link_interception notification)
set(text "// Generated from host/page/*.js. Do not edit.\n#include \"bridge/page_scripts.hpp\"\n\nnamespace torvane::page {\n")
foreach(name ${scripts})
  file(READ "${PAGE_DIR}/${name}.js" body)
  string(FIND "${body}" ")torvane_js\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${name}.js contains the raw string delimiter")
  endif()
  string(APPEND text "\nstd::string_view ${name}_script() {\n  return R\"torvane_js(${body})torvane_js\";\n}\n")
endforeach()
string(APPEND text "\n}  // namespace torvane::page\n")
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
