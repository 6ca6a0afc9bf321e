# Run by CPack once it has made the archive (CPACK_POST_BUILD_SCRIPTS):
# writes SHA256SUMS in the folder that receives the archive, in sha256sum's
# format, "<hash>  <file name>" per archive, so that `sha256sum -c SHA256SUMS`
# in the download folder checks the zip. (CPack still holds the archive in its
# working folder at this point and copies it out afterwards, unchanged.)
set(sums "")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(SHA256 "${package}" hash)
  get_filename_component(name "${package}" NAME)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE "${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS" "${sums}")
message(STATUS "SHA256SUMS written in ${CPACK_PACKAGE_DIRECTORY}")
