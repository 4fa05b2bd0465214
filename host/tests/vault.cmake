# Token vault: against a real gnome-keyring on a private session bus (unlocked, and locked with
# the test as its unlock prompt), and on a bus without one.
add_executable(vault_test host/tests/vault_test.cpp)
target_link_libraries(vault_test PRIVATE torvane_vault torvane_gtest_main)
add_test(NAME vault_keychain
  COMMAND "${CMAKE_SOURCE_DIR}/host/tests/support/headless-session.sh" --keyring --
          $<TARGET_FILE:vault_test>)
set_tests_properties(vault_keychain PROPERTIES TIMEOUT 120)

add_executable(vault_absent_test host/tests/vault_absent_test.cpp)
target_link_libraries(vault_absent_test PRIVATE torvane_vault torvane_gtest_main)
add_test(NAME vault_keychain_absent COMMAND $<TARGET_FILE:vault_absent_test>)
set_tests_properties(vault_keychain_absent PROPERTIES TIMEOUT 60)

add_executable(vault_locked_test host/tests/vault_locked_test.cpp)
target_link_libraries(vault_locked_test PRIVATE torvane_vault torvane_gtest_main)
add_test(NAME vault_keychain_locked
  COMMAND "${CMAKE_SOURCE_DIR}/host/tests/support/headless-session.sh" --keyring --
          $<TARGET_FILE:vault_locked_test>)
set_tests_properties(vault_keychain_locked PROPERTIES TIMEOUT 120)
