#include "doctor/rsa_signature.h"

#include <cstdint>
#include <string>

#include "doctor/sha256.h"

namespace doctor {
namespace {

// Up to 4096-bit keys, with one limb to spare: twice a number below the
// modulus fits.
constexpr std::size_t kMaxLimbs = 4096 / 32 + 1;

// A number below twice the modulus, in 32-bit limbs, least significant
// first; the modulus' count of limbs (plus the spare one) in use.
struct Number {
  std::uint32_t limb[kMaxLimbs] = {};
};

std::string_view WithoutLeadingZeros(std::string_view be) {
  while (!be.empty() && be.front() == '\0') be.remove_prefix(1);
  return be;
}

void FromBytes(std::string_view be, Number* n) {
  for (std::size_t i = 0; i < be.size(); ++i) {
    const std::size_t bit = 8 * (be.size() - 1 - i);
    n->limb[bit / 32] |= std::uint32_t{static_cast<unsigned char>(be[i])} << (bit % 32);
  }
}

bool Below(const Number& a, const Number& b, std::size_t limbs) {
  for (std::size_t i = limbs; i-- > 0;) {
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i];
  }
  return false;
}

// a = (a + b) mod n, for a and b below n.
void AddMod(Number& a, const Number& b, const Number& n, std::size_t limbs) {
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < limbs; ++i) {
    const std::uint64_t s = std::uint64_t{a.limb[i]} + b.limb[i] + carry;
    a.limb[i] = static_cast<std::uint32_t>(s);
    carry = s >> 32;
  }
  if (Below(a, n, limbs)) return;
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < limbs; ++i) {
    const std::uint64_t d = std::uint64_t{a.limb[i]} - n.limb[i] - borrow;
    a.limb[i] = static_cast<std::uint32_t>(d);
    borrow = (d >> 32) & 1;
  }
}

// a * b mod n, bit by bit: the numbers are few and the exponent small.
Number MultiplyMod(const Number& a, const Number& b, const Number& n, std::size_t limbs) {
  Number acc;
  for (std::size_t bit = 32 * limbs; bit-- > 0;) {
    const Number twice = acc;
    AddMod(acc, twice, n, limbs);
    if ((b.limb[bit / 32] >> (bit % 32)) & 1) AddMod(acc, a, n, limbs);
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
  const std::size_t limbs = (k + 3) / 4 + 1;
  if (limbs > kMaxLimbs) return false;
  Number n, s, m;
  FromBytes(modulus, &n);
  FromBytes(signature, &s);
  if (!Below(s, n, limbs)) return false;
  m.limb[0] = 1;
  for (std::size_t i = 0; i < exponent.size(); ++i) {
    for (int bit = 7; bit >= 0; --bit) {
      m = MultiplyMod(m, m, n, limbs);
      if ((static_cast<unsigned char>(exponent[i]) >> bit) & 1) m = MultiplyMod(m, s, n, limbs);
    }
  }
  // EM = 00 01 FF..FF 00 DigestInfo digest, compared byte by byte from the
  // most significant on.
  const std::string digest = Sha256(message);
  const std::size_t tail = 1 + kSha256DigestInfo.size() + digest.size();
  for (std::size_t i = 0; i < k; ++i) {
    const std::size_t bit = 8 * (k - 1 - i);
    const auto got = static_cast<unsigned char>(m.limb[bit / 32] >> (bit % 32));
    const std::size_t from_tail = i + tail - k;  // the tail's own index, from k - tail on
    unsigned char want = 0xff;
    if (i == 0 || i == k - tail) {
      want = 0;
    } else if (i == 1) {
      want = 1;
    } else if (i > k - tail) {
      want = static_cast<unsigned char>(from_tail <= kSha256DigestInfo.size()
                                            ? kSha256DigestInfo[from_tail - 1]
                                            : digest[from_tail - 1 - kSha256DigestInfo.size()]);
    }
    if (got != want) return false;
  }
  return true;
}

}  // namespace doctor
