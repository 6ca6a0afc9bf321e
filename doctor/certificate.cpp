#include "doctor/certificate.h"

#include <optional>

#include "doctor/rsa_signature.h"
#include "nomadkit/sys/base64.h"

namespace doctor {
namespace {

constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----";
constexpr std::string_view kEnd = "-----END CERTIFICATE-----";

std::optional<std::string> Base64(std::string_view text) {
  std::string out;
  if (!nomadkit::sys::DecodeBase64(text, out)) return std::nullopt;
  return out;
}

// One DER element: its tag and content.
struct Element {
  unsigned char tag = 0;
  std::string_view content;
};

// The element at the front of *der, which it then leaves; *whole, when
// given, is the element with its tag and length.
std::optional<Element> Take(std::string_view* der, std::string_view* whole = nullptr) {
  if (der->size() < 2) return std::nullopt;
  Element e;
  e.tag = static_cast<unsigned char>((*der)[0]);
  std::size_t len = static_cast<unsigned char>((*der)[1]);
  std::size_t at = 2;
  if (len & 0x80) {
    const std::size_t n = len & 0x7F;
    if (n == 0 || n > 4 || der->size() < 2 + n) return std::nullopt;
    len = 0;
    for (std::size_t i = 0; i < n; ++i) len = (len << 8) | static_cast<unsigned char>((*der)[2 + i]);
    at += n;
  }
  if (der->size() - at < len) return std::nullopt;
  e.content = der->substr(at, len);
  if (whole != nullptr) *whole = der->substr(0, at + len);
  der->remove_prefix(at + len);
  return e;
}

std::int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

bool Digits(std::string_view text, std::size_t at, std::size_t n, int* value) {
  *value = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    *value = *value * 10 + (text[i] - '0');
  }
  return true;
}

constexpr std::string_view kSubjectAltName = "\x55\x1d\x11";  // 2.5.29.17
constexpr std::string_view kRsaEncryption = "\x2a\x86\x48\x86\xf7\x0d\x01\x01\x01";  // 1.2.840.113549.1.1.1
constexpr std::string_view kSha256WithRsa = "\x2a\x86\x48\x86\xf7\x0d\x01\x01\x0b";  // 1.2.840.113549.1.1.11

void ReadAltNames(std::string_view extensions, Certificate* cert) {
  auto seq = Take(&extensions);
  if (!seq || seq->tag != 0x30) return;
  std::string_view list = seq->content;
  while (auto ext = Take(&list)) {
    std::string_view fields = ext->content;
    auto oid = Take(&fields);
    if (!oid || oid->tag != 0x06 || oid->content != kSubjectAltName) continue;
    auto value = Take(&fields);
    if (value && value->tag == 0x01) value = Take(&fields);  // critical
    if (!value || value->tag != 0x04) continue;
    std::string_view octets = value->content;
    auto names = Take(&octets);
    if (!names || names->tag != 0x30) continue;
    std::string_view rest = names->content;
    while (auto name = Take(&rest)) {
      if (name->tag == 0x87 && name->content.size() == 4) {
        std::uint32_t a = 0;
        for (char c : name->content) a = (a << 8) | static_cast<unsigned char>(c);
        cert->ip_addresses.push_back(a);
      } else if (name->tag == 0x82) {
        cert->dns_names.emplace_back(name->content);
      }
    }
  }
}

}  // namespace

bool ParseAsn1Time(std::string_view text, bool generalized, std::int64_t* seconds) {
  const std::size_t year_digits = generalized ? 4 : 2;
  if (text.size() != year_digits + 11 || text.back() != 'Z') return false;
  int y, mo, d, h, mi, s;
  if (!Digits(text, 0, year_digits, &y) || !Digits(text, year_digits, 2, &mo) ||
      !Digits(text, year_digits + 2, 2, &d) || !Digits(text, year_digits + 4, 2, &h) ||
      !Digits(text, year_digits + 6, 2, &mi) || !Digits(text, year_digits + 8, 2, &s)) {
    return false;
  }
  if (!generalized) y += y < 50 ? 2000 : 1900;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return false;
  *seconds = DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
  return true;
}

std::string FormatDate(std::int64_t seconds) {
  std::int64_t z = (seconds >= 0 ? seconds : seconds - 86399) / 86400 + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp + (mp < 10 ? 3 : -9);
  const std::int64_t y = yoe + era * 400 + (m <= 2);
  auto two = [](std::int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  return std::to_string(y) + "-" + two(m) + "-" + two(d);
}

std::optional<std::string> PemDer(std::string_view pem) {
  const std::size_t begin = pem.find(kBegin);
  if (begin == std::string_view::npos) return std::nullopt;
  const std::size_t body = begin + kBegin.size();
  const std::size_t end = pem.find(kEnd, body);
  if (end == std::string_view::npos) return std::nullopt;
  return Base64(pem.substr(body, end - body));
}

bool ReadSignedParts(std::string_view der, SignedParts* out) {
  auto cert = Take(&der);
  if (!cert || cert->tag != 0x30) return false;
  std::string_view outer = cert->content;
  auto tbs = Take(&outer, &out->signed_part);
  auto algorithm = Take(&outer);
  auto signature = Take(&outer);
  if (!tbs || tbs->tag != 0x30 || !algorithm || algorithm->tag != 0x30 || !signature || signature->tag != 0x03 ||
      signature->content.empty() || signature->content[0] != '\0') {
    return false;
  }
  std::string_view ids = algorithm->content;
  auto oid = Take(&ids);
  if (!oid || oid->tag != 0x06) return false;
  out->algorithm = oid->content;
  out->signature = signature->content.substr(1);  // a BIT STRING: its count of unused bits first
  // version, serial number, signature algorithm, issuer, validity, subject,
  // then the subject's key.
  std::string_view fields = tbs->content;
  auto key = Take(&fields);
  if (key && key->tag == 0xA0) key = Take(&fields);
  for (int i = 0; i < 5 && key; ++i) key = Take(&fields);
  if (!key || key->tag != 0x30) return false;
  std::string_view info = key->content;
  auto key_algorithm = Take(&info);
  auto bits = Take(&info);
  if (!key_algorithm || key_algorithm->tag != 0x30 || !bits || bits->tag != 0x03 || bits->content.empty()) return false;
  ids = key_algorithm->content;
  oid = Take(&ids);
  if (!oid || oid->tag != 0x06 || oid->content != kRsaEncryption || bits->content[0] != '\0') return true;  // not RSA
  std::string_view rsa = bits->content.substr(1);
  auto seq = Take(&rsa);
  if (!seq || seq->tag != 0x30) return false;
  std::string_view numbers = seq->content;
  auto n = Take(&numbers);
  auto e = Take(&numbers);
  if (!n || !e || n->tag != 0x02 || e->tag != 0x02) return false;
  out->modulus = n->content;
  out->exponent = e->content;
  return true;
}

Signed SignedBy(std::string_view cert_pem, std::string_view issuer_pem) {
  const auto cert_der = PemDer(cert_pem);
  const auto issuer_der = PemDer(issuer_pem);
  SignedParts cert, issuer;
  if (!cert_der || !issuer_der || !ReadSignedParts(*cert_der, &cert) || !ReadSignedParts(*issuer_der, &issuer) ||
      cert.algorithm != kSha256WithRsa || issuer.modulus.empty()) {
    return Signed::kUnknown;
  }
  return RsaSha256Verifies(issuer.modulus, issuer.exponent, cert.signed_part, cert.signature) ? Signed::kYes
                                                                                             : Signed::kNo;
}

nomadkit::Result<Certificate> ParseCertificatePem(std::string_view pem) {
  const nomadkit::Error bad("not a certificate in PEM form");
  auto der_bytes = PemDer(pem);
  if (!der_bytes) return {{}, bad};
  std::string_view der = *der_bytes;
  auto cert = Take(&der);
  if (!cert || cert->tag != 0x30) return {{}, bad};
  std::string_view outer = cert->content;
  auto tbs = Take(&outer);
  if (!tbs || tbs->tag != 0x30) return {{}, bad};
  std::string_view fields = tbs->content;
  auto first = Take(&fields);
  if (first && first->tag == 0xA0) first = Take(&fields);  // the version; then the serial number
  auto algorithm = Take(&fields);
  auto issuer = Take(&fields);
  auto validity = Take(&fields);
  if (!first || !algorithm || !issuer || !validity || validity->tag != 0x30) return {{}, bad};
  Certificate out;
  std::string_view times = validity->content;
  auto from = Take(&times);
  auto to = Take(&times);
  if (!from || !to || (from->tag != 0x17 && from->tag != 0x18) || (to->tag != 0x17 && to->tag != 0x18) ||
      !ParseAsn1Time(from->content, from->tag == 0x18, &out.not_before) ||
      !ParseAsn1Time(to->content, to->tag == 0x18, &out.not_after)) {
    return {{}, nomadkit::Error("the certificate's dates cannot be read")};
  }
  Take(&fields);  // subject
  Take(&fields);  // subject public key
  while (auto extra = Take(&fields)) {
    if (extra->tag == 0xA3) ReadAltNames(extra->content, &out);
  }
  return {out, {}};
}

}  // namespace doctor
