#include "doctor/rsa_signature.h"

#include <cstdint>
#include <string>
#include <vector>

#include "doctor/sha256.h"

namespace doctor {
namespace {

// A number below twice the modulus, in 32-bit limbs, least significant first.
using Number = std::vector<std::uint32_t>;

std::string_view WithoutLeadingZeros(std::string_view be) {
  while (!be.empty() && be.front() == '\0') be.remove_prefix(1);
  return be;
}

Number FromBytes(std::string_view be, std::size_t limbs) {
  Number n(limbs, 0);
  for (std::size_t i = 0; i < be.size(); ++i) {
    const std::size_t bit = 8 * (be.size() - 1 - i);
    n[bit / 32] |= std::uint32_t{static_cast<unsigned char>(be[i])} << (bit % 32);
  }
  return n;
}

bool Below(const Number& a, const Number& b) {
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}

void Subtract(Number& a, const Number& b) {
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::uint64_t d = std::uint64_t{a[i]} - b[i] - borrow;
    a[i] = static_cast<std::uint32_t>(d);
    borrow = (d >> 32) & 1;
  }
}

// a = (a + b) mod n, for a and b below n.
void AddMod(Number& a, const Number& b, const Number& n) {
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::uint64_t s = std::uint64_t{a[i]} + b[i] + carry;
    a[i] = static_cast<std::uint32_t>(s);
    carry = s >> 32;
  }
  if (!Below(a, n)) Subtract(a, n);
}

// a * b mod n, bit by bit: the numbers are few and the exponent small.
Number MultiplyMod(const Number& a, const Number& b, const Number& n) {
  Number acc(n.size(), 0);
  for (std::size_t bit = 32 * b.size(); bit-- > 0;) {
    const Number twice = acc;
    AddMod(acc, twice, n);
    if ((b[bit / 32] >> (bit % 32)) & 1) AddMod(acc, a, n);
  }
  return acc;
}

// DigestInfo's DER for SHA-256, before the digest (RFC 8017, 9.2).
constexpr char kDigestInfoBytes[] =
    "\x30\x31\x30\x0d\x06\x09\x60\x86\x48\x01\x65\x03\x04\x02\x01\x05\x00\x04\x20";
constexpr std::string_view kSha256DigestInfo(kDigestInfoBytes, sizeof kDigestInfoBytes - 1);  // it holds a 0

}  // namespace

bool RsaSha256Verifies(std::string_view modulus, std::string_view exponent, std::string_view message,
                       std::string_view signature) {
  modulus = WithoutLeadingZeros(modulus);
  exponent = WithoutLeadingZeros(exponent);
  const std::size_t k = modulus.size();
  if (k < kSha256DigestInfo.size() + 32 + 11 || (modulus.back() & 1) == 0 || exponent.empty() ||
      exponent.size() > 8 || signature.size() != k) {
    return false;
  }
  // One limb more than the modulus needs, so that twice a number below it fits.
  const std::size_t limbs = (k + 3) / 4 + 1;
  const Number n = FromBytes(modulus, limbs);
  const Number s = FromBytes(signature, limbs);
  if (!Below(s, n)) return false;
  Number m(limbs, 0);
  m[0] = 1;
  for (std::size_t i = 0; i < exponent.size(); ++i) {
    for (int bit = 7; bit >= 0; --bit) {
      m = MultiplyMod(m, m, n);
      if ((static_cast<unsigned char>(exponent[i]) >> bit) & 1) m = MultiplyMod(m, s, n);
    }
  }
  // EM = 00 01 FF..FF 00 DigestInfo digest.
  std::string expected(k, '\xff');
  expected[0] = '\0';
  expected[1] = '\x01';
  const std::string tail = std::string(1, '\0') + std::string(kSha256DigestInfo) + Sha256(message);
  expected.replace(k - tail.size(), tail.size(), tail);
  std::string got(k, '\0');
  for (std::size_t i = 0; i < k; ++i) {
    const std::size_t bit = 8 * (k - 1 - i);
    got[i] = static_cast<char>(m[bit / 32] >> (bit % 32));
  }
  return got == expected;
}

}  // namespace doctor
