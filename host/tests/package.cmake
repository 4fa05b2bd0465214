# The .deb built from this tree: contents, dependencies, desktop entry, metadata and a start.
# (Automation builds are test-only and package nothing.)
if(NOT TORVANE_AUTOMATION)
  add_test(NAME package_deb
    COMMAND "${CMAKE_SOURCE_DIR}/host/tests/support/headless-session.sh" --wm --
            "${CMAKE_SOURCE_DIR}/host/tests/package_test.sh" "${CMAKE_BINARY_DIR}")
  set_tests_properties(package_deb PROPERTIES TIMEOUT 300)
endif()
