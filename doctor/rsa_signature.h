// RSA signatures as X.509 certificates carry them: PKCS #1 v1.5 over a
// SHA-256 digest (sha256WithRSAEncryption), the kind docker-machine signs
// its certificates with.
#pragma once

#include <string_view>

namespace doctor {

// Whether signature is the signature of message by the key with this
// modulus and public exponent (big-endian unsigned numbers, as DER's
// INTEGERs hold them). False for anything malformed: an empty or even
// modulus, a signature not of the modulus' length or not below it, a key
// longer than 4096 bits.
bool RsaSha256Verifies(std::string_view modulus, std::string_view exponent, std::string_view message,
                       std::string_view signature);

}  // namespace doctor
