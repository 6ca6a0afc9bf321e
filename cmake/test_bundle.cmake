# The Windows test bundle, quayshell-<version>-win64-tests.zip: every test
# program (nk_test lists its own), the programs they run, and run-tests.cmd,
# which runs them all on a Windows machine with nothing installed. The tests
# find the programs they run beside themselves, so the bundle is one flat
# folder.
#
#   nk_bundle_programs(targets...)   programs and DLLs the tests run
#
# cmake --build ... --target test_bundle makes the zip in the build folder;
# the package target makes it beside the release archive.

set(NK_BUNDLE_NAME "quayshell-${PROJECT_VERSION}-win64-tests")

function(nk_bundle_programs)
  set_property(GLOBAL APPEND PROPERTY NK_BUNDLE_PROGRAMS ${ARGN})
endfunction()

# Called once every target exists: writes the list of files at generate time
# and adds the target that packs them.
function(nk_test_bundle)
  get_property(tests GLOBAL PROPERTY NK_TEST_PROGRAMS)
  get_property(programs GLOBAL PROPERTY NK_BUNDLE_PROGRAMS)
  set(files "${CMAKE_SOURCE_DIR}/tests/bundle/run-tests.cmd")
  foreach(t IN LISTS tests programs)
    list(APPEND files "$<TARGET_FILE:${t}>")
  endforeach()
  set(list_file "${CMAKE_BINARY_DIR}/test-bundle-files.txt")
  file(GENERATE OUTPUT "${list_file}" CONTENT "$<JOIN:${files},\n>\n")
  set(zip "${CMAKE_BINARY_DIR}/${NK_BUNDLE_NAME}.zip")
  add_custom_command(
    OUTPUT "${zip}"
    COMMAND ${CMAKE_COMMAND} -DLIST=${list_file} -DNAME=${NK_BUNDLE_NAME} -DOUT=${CMAKE_BINARY_DIR}
            -P "${CMAKE_SOURCE_DIR}/cmake/make_test_bundle.cmake"
    DEPENDS ${tests} ${programs} "${list_file}" "${CMAKE_SOURCE_DIR}/tests/bundle/run-tests.cmd"
            "${CMAKE_SOURCE_DIR}/cmake/make_test_bundle.cmake"
    VERBATIM)
  add_custom_target(test_bundle DEPENDS "${zip}")
  # The package target: the same zip beside the release archive.
  set(CPACK_NK_TEST_BUNDLE_LIST "${list_file}" PARENT_SCOPE)
  set(CPACK_NK_TEST_BUNDLE_NAME "${NK_BUNDLE_NAME}" PARENT_SCOPE)
  set(CPACK_POST_BUILD_SCRIPTS ${CPACK_POST_BUILD_SCRIPTS} "${CMAKE_SOURCE_DIR}/cmake/make_test_bundle.cmake"
      PARENT_SCOPE)
endfunction()
