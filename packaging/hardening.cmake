# Debian's hardening, as its own packages are built: the stack protector, fortified libc calls,
# format checks, and a read-only relocation table bound at start (relro, bindnow). The flags come
# from dpkg-buildflags itself, so they follow the release of Debian the package is built on.
if(NOT TORVANE_DEB_HARDENING)
  return()
endif()
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
    OUTPUT_VARIABLE TORVANE_DEB_${kind}
    OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
string(APPEND CMAKE_CXX_FLAGS " ${TORVANE_DEB_CPPFLAGS} ${TORVANE_DEB_CXXFLAGS}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${TORVANE_DEB_LDFLAGS}")
