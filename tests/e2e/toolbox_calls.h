// What Docker Toolbox's programs leave for the end-to-end tests to read: the
// VBoxManage stand-in's calls in the report file, and a machine image as far
// as docker-machine reads one.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/reports.h"

namespace e2e {

// The arguments of each VBoxManage call that begins with the words given, in
// the order the calls were made.
std::vector<std::vector<std::string>> Calls(const std::vector<Block>& reports,
                                            const std::vector<std::string>& words);

// The value after option among a call's arguments; "<none>" without it.
std::string Option(const std::vector<std::string>& args, const std::string& option);

// Every VBoxManage call, a line each: "VBoxManage [arg] [arg]...".
std::string DescribeCalls(const std::vector<Block>& reports);

// A boot2docker.iso as far as docker-machine reads one: the volume id at
// 0x8028 names its version (19.03.1). With it in docker-machine's cache,
// nothing is downloaded.
std::string FakeImage();

}  // namespace e2e
