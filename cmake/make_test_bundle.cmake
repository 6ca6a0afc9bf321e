# Packs the Windows test bundle: the files named in LIST (one path a line)
# side by side in NAME.zip in OUT, with Windows line ends for the .cmd file.
#   cmake -DLIST=... -DNAME=... -DOUT=... -P make_test_bundle.cmake
# Run by CPack after the release archive (CPACK_POST_BUILD_SCRIPTS), it takes
# them from the CPACK_NK_TEST_BUNDLE_* variables and writes beside the archive.
cmake_minimum_required(VERSION 3.25)
if(CPACK_NK_TEST_BUNDLE_LIST)
  set(LIST "${CPACK_NK_TEST_BUNDLE_LIST}")
  set(NAME "${CPACK_NK_TEST_BUNDLE_NAME}")
  set(OUT "${CPACK_PACKAGE_DIRECTORY}")
endif()

file(STRINGS "${LIST}" files)
set(stage "${OUT}/_bundle/${NAME}")
file(REMOVE_RECURSE "${OUT}/_bundle")
file(MAKE_DIRECTORY "${stage}")
set(names)
foreach(f IN LISTS files)
  get_filename_component(name "${f}" NAME)
  if(name IN_LIST names)
    message(FATAL_ERROR "test bundle: two files named ${name}")
  endif()
  list(APPEND names "${name}")
  if(name MATCHES "\\.cmd$")
    file(READ "${f}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE "${stage}/${name}" "${text}")
  else()
    file(COPY_FILE "${f}" "${stage}/${name}")
  endif()
endforeach()
# Same bytes for the same programs: fixed times, names in order.
list(SORT names)
file(REMOVE "${OUT}/${NAME}.zip")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E tar cf "${OUT}/${NAME}.zip" --format=zip "--mtime=2000-01-01 00:00:00 UTC" ${names}
  WORKING_DIRECTORY "${stage}"
  RESULT_VARIABLE rc)
file(REMOVE_RECURSE "${OUT}/_bundle")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "test bundle: cannot write ${OUT}/${NAME}.zip")
endif()
message(STATUS "test bundle: ${OUT}/${NAME}.zip")
