// SHA-256 (FIPS 180-4), for checking the signatures of certificates.
#pragma once

#include <string>
#include <string_view>

namespace doctor {

// The 32-byte digest of data.
std::string Sha256(std::string_view data);

}  // namespace doctor
