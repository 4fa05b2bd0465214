# The .deb a distribution would take, built from this source tree with the package preset
# (build/package): contents, relations, lintian, one version, desktop entry, metadata and a start.
# (Automation builds are test-only and package nothing.)
if(NOT TORVANE_AUTOMATION)
  add_test(NAME package_deb
    COMMAND "${CMAKE_SOURCE_DIR}/host/tests/support/headless-session.sh" --wm --
            "${CMAKE_SOURCE_DIR}/host/tests/package_test.sh" "${CMAKE_SOURCE_DIR}" "${PROJECT_VERSION}")
  # The package preset is a build of its own: a fresh tree compiles the whole host again.
  set_tests_properties(package_deb PROPERTIES TIMEOUT 900)
endif()
