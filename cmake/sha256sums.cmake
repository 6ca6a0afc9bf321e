# Writes SHA256SUMS beside the release archive, in sha256sum's format
# ("<hash>  <file name>"), so that `sha256sum -c SHA256SUMS` in the download
# folder checks the zip.
#
#   cmake -DZIP=<release archive> -P sha256sums.cmake
get_filename_component(dir "${ZIP}" DIRECTORY)
get_filename_component(name "${ZIP}" NAME)
file(SHA256 "${ZIP}" hash)
file(WRITE "${dir}/SHA256SUMS" "${hash}  ${name}\n")
