// A Docker machine's config.json (data\storage\machines\NAME\config.json)
// records absolute paths from when the machine was created. When the root
// folder has moved since (a USB stick that came back with another drive
// letter), they point at the old place and docker-machine fails.
#pragma once

#include <string>
#include <string_view>
#include <vector>


namespace doctor {

struct RecordedPath {
  std::string Key;    // "Driver.StorePath", "HostOptions.AuthOptions.CaCertPath", ...
  std::string Value;  // as recorded
};

// Whether path is storage or lies below it, compared as Windows compares
// paths: regardless of letter case, / and \ alike, trailing separators
// ignored.
bool IsWithin(std::string_view path, std::string_view storage);

// The recorded paths that do not lie within storage.
std::vector<RecordedPath> MovedPaths(const std::vector<RecordedPath>& paths, std::string_view storage);

}  // namespace doctor
