// The machine names docker-machine takes: it creates none whose name is
// not a host name of letters, digits, '.' and '-' beginning with a letter
// or digit ("Invalid hostname specified").
#pragma once

#include <string_view>

namespace doctor {

bool DockerMachineTakesName(std::string_view name);

}  // namespace doctor
