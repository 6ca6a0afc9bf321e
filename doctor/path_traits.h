// What in a root folder's path trips the tools that Docker Toolbox runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace doctor {

struct PathTraits {
  bool blank = false;      // a space in the path
  bool non_ascii = false;  // a letter beyond ASCII
  bool network = false;    // \\server\share
  bool long_path = false;  // so long that the machine's deepest files pass MAX_PATH
};

// The longest root folder path that keeps data\storage\machines\NAME\... and
// Git's own deepest files within the 260 characters of MAX_PATH.
inline constexpr std::size_t kLongRootPath = 150;

PathTraits TraitsOf(std::string_view path);

}  // namespace doctor
