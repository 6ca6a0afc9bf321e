// The dates and names of an X.509 certificate in a PEM file, as
// docker-machine writes them (certs\ca.pem, certs\cert.pem,
// machines\NAME\server.pem).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nomadkit/error.h"

namespace doctor {

struct Certificate {
  std::int64_t not_before = 0;  // seconds since 1970, UTC
  std::int64_t not_after = 0;
  std::vector<std::uint32_t> ip_addresses;  // subjectAltName iPAddress entries (IPv4)
  std::vector<std::string> dns_names;       // subjectAltName dNSName entries
};

// The first certificate of a PEM text ("-----BEGIN CERTIFICATE-----").
nomadkit::Result<Certificate> ParseCertificatePem(std::string_view pem);

// The DER bytes of a PEM text's first certificate; nullopt without one.
std::optional<std::string> PemDer(std::string_view pem);

// What a signature check reads of a certificate, as views into its DER: the
// signed part (tbsCertificate), the signature's algorithm (its object
// identifier's bytes) and bytes, and the subject's RSA key, whose modulus
// and exponent stay empty for a key of another kind. False for DER that is
// no certificate.
struct SignedParts {
  std::string_view signed_part;
  std::string_view algorithm;
  std::string_view signature;
  std::string_view modulus;
  std::string_view exponent;
};
bool ReadSignedParts(std::string_view der, SignedParts* out);

// Whether the key of the certificate in issuer_pem signed the one in
// cert_pem: the signature is the proof, as names repeat (docker-machine
// names every CA after the user). kUnknown for a kind of key or signature
// the doctor does not check (anything but RSA with SHA-256), or a text that
// holds no certificate.
enum class Signed { kYes, kNo, kUnknown };
Signed SignedBy(std::string_view cert_pem, std::string_view issuer_pem);

// UTCTime "YYMMDDHHMMSSZ" (years 1950 to 2049) or GeneralizedTime
// "YYYYMMDDHHMMSSZ" as seconds since 1970; false for anything else.
bool ParseAsn1Time(std::string_view text, bool generalized, std::int64_t* seconds);

// A date as "2021-06-30".
std::string FormatDate(std::int64_t seconds);

}  // namespace doctor
