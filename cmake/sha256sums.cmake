# Run by CPack once it has made the archive (CPACK_POST_BUILD_SCRIPTS):
# writes SHA256SUMS beside it in sha256sum's format, "<hash>  <file name>"
# per archive, so that `sha256sum -c SHA256SUMS` in the download folder
# checks the zip.
set(sums "")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(SHA256 "${package}" hash)
  get_filename_component(name "${package}" NAME)
  get_filename_component(dir "${package}" DIRECTORY)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE "${dir}/SHA256SUMS" "${sums}")
message(STATUS "SHA256SUMS written in ${dir}")
