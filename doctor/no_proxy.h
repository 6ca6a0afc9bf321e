// Whether NO_PROXY keeps the Docker machine's traffic away from a proxy.
#pragma once

#include <string_view>

#include "doctor/cidr.h"

namespace doctor {

// NO_PROXY is a comma-separated list; it covers the machine's network when
// it holds "*", an address in that network (the machine's own, as
// docker-machine env suggests it) or a CIDR range that overlaps it.
bool NoProxyCovers(std::string_view no_proxy, const Ipv4Net& net);

}  // namespace doctor
