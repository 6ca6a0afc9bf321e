// The dates and names of an X.509 certificate in a PEM file, as
// docker-machine writes them (certs\ca.pem, certs\cert.pem,
// machines\NAME\server.pem).
#pragma once

#include <cstdint>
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
  std::string signed_part;         // tbsCertificate, as DER: what the signature covers
  std::string signature_algorithm; // the algorithm's object identifier, its content bytes
  std::string signature;           // the signature's bytes
  std::string rsa_modulus;         // the subject's RSA key; both empty for a key of another kind
  std::string rsa_exponent;
};

// Whether issuer's key signed cert: the signature is the proof, as names
// repeat (docker-machine names every CA after the user). kUnknown for a
// kind of key or signature the doctor does not check (anything but RSA
// with SHA-256).
enum class Signed { kYes, kNo, kUnknown };
Signed SignedBy(const Certificate& cert, const Certificate& issuer);

// The first certificate of a PEM text ("-----BEGIN CERTIFICATE-----").
nomadkit::Result<Certificate> ParseCertificatePem(std::string_view pem);

// UTCTime "YYMMDDHHMMSSZ" (years 1950 to 2049) or GeneralizedTime
// "YYYYMMDDHHMMSSZ" as seconds since 1970; false for anything else.
bool ParseAsn1Time(std::string_view text, bool generalized, std::int64_t* seconds);

// A date as "2021-06-30".
std::string FormatDate(std::int64_t seconds);

}  // namespace doctor
