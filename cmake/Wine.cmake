# Runs the test programs of a Windows cross-build under Wine, in a Wine prefix
# of this build folder's own, made afresh by the first test of every test run.
#
# Debian's wine64 package keeps its loader in Wine's library folder, not on
# PATH; a loader on PATH is taken first.
find_program(KEYLOFT_WINE NAMES wine64 wine
  PATHS /usr/lib/wine /usr/lib64/wine /usr/lib/x86_64-linux-gnu/wine /opt/wine-stable/bin
  NO_CMAKE_FIND_ROOT_PATH REQUIRED)
get_filename_component(_keyloft_wine_dir ${KEYLOFT_WINE} DIRECTORY)
find_program(KEYLOFT_WINESERVER NAMES wineserver64 wineserver HINTS ${_keyloft_wine_dir}
  PATHS /usr/lib/wine /usr/lib64/wine /usr/lib/x86_64-linux-gnu/wine /opt/wine-stable/bin
  NO_CMAKE_FIND_ROOT_PATH REQUIRED)

set(KEYLOFT_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
# A drive of the prefix whose root is an empty folder, for tests that need a
# drive root: its letter reaches them as KEYLOFT_TEST_DRIVE.
set(KEYLOFT_WINE_TEST_DRIVE K:)
set(KEYLOFT_WINE_TEST_DRIVE_FOLDER ${CMAKE_BINARY_DIR}/wine-test-drive)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)

# Every test that runs a Windows program requires the fixture wine_prefix.
function(keyloft_wine_prefix_tests)
  add_test(NAME WinePrefix.Fresh COMMAND ${CMAKE_BINARY_DIR}/wine-run --fresh-prefix)
  add_test(NAME WinePrefix.Stop COMMAND ${CMAKE_BINARY_DIR}/wine-run --stop)
  set_tests_properties(WinePrefix.Fresh PROPERTIES FIXTURES_SETUP wine_prefix)
  set_tests_properties(WinePrefix.Stop PROPERTIES FIXTURES_CLEANUP wine_prefix)
endfunction()
