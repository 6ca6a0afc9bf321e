# Zips of the build's files that are the same bytes whenever the files are:
# cmake/zip.py puts them side by side at the zip's top, in name order, each
# with one fixed time.
#
#   nk_zip(target ZIP path ITEMS items...)
#
# adds target, which writes the zip at path. An item is a target (its file,
# built first) or the path of a file.
find_program(NK_PYTHON3 NAMES python3 python REQUIRED)

function(nk_zip target)
  cmake_parse_arguments(A "" "ZIP" "ITEMS" ${ARGN})
  set(files)
  foreach(item IN LISTS A_ITEMS)
    if(TARGET ${item})
      list(APPEND files "$<TARGET_FILE:${item}>")
    else()
      list(APPEND files "${item}")
    endif()
  endforeach()
  set(list_file "${CMAKE_BINARY_DIR}/${target}-files.txt")
  file(GENERATE OUTPUT "${list_file}" CONTENT "$<JOIN:${files},\n>\n")
  add_custom_command(OUTPUT "${A_ZIP}"
    COMMAND "${NK_PYTHON3}" "${CMAKE_SOURCE_DIR}/cmake/zip.py" "${A_ZIP}" "${list_file}"
    DEPENDS ${A_ITEMS} "${list_file}" "${CMAKE_SOURCE_DIR}/cmake/zip.py"
    COMMENT "Writing ${A_ZIP}"
    VERBATIM)
  add_custom_target(${target} DEPENDS "${A_ZIP}")
endfunction()
