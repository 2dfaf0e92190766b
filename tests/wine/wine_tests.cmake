# The wine runner that the Windows builds use as their emulator, with wine itself replaced by
# fakes: when it boots a prefix, and that no program starts while a boot runs.
add_test(NAME wine_run_boots_only_the_server_it_starts
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wine/wine_run_boot_test.sh ${PROJECT_SOURCE_DIR}/cmake/wine/wine-run)
set_tests_properties(wine_run_boots_only_the_server_it_starts PROPERTIES
  PASS_REGULAR_EXPRESSION "wine-run boots only what it starts")
