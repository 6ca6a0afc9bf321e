#include "nomadkit/sys/dll_search.h"

namespace nomadkit::sys {

// Shared libraries come from the system's own configured paths.
void RestrictDllSearch() {}

void RestrictDllSearchWithoutLoaderUpdate() {}

}  // namespace nomadkit::sys
