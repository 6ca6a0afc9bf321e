#include "nomadkit/logging/text_mask.h"

#include <algorithm>
#include <utility>

#include "nomadkit/console/code_pages.h"

namespace nomadkit::logging {
namespace {

std::size_t CodePoints(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace

std::string MaskRanges(std::string_view text, std::vector<std::pair<std::size_t, std::size_t>> ranges) {
  std::sort(ranges.begin(), ranges.end());
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  for (std::size_t k = 0; k < ranges.size();) {
    auto [from, to] = ranges[k++];
    while (k < ranges.size() && ranges[k].first <= to) to = std::max(to, ranges[k++].second);
    from = std::max(from, i);
    to = std::min(to, text.size());
    if (from >= to) continue;
    out.append(text.substr(i, from - i));
    out += kMaskedText;
    i = to;
  }
  out.append(text.substr(i));
  return out;
}

void TextMask::AddWithOutputForms(std::string_view secret) {
  Add(secret);
  for (const std::string& form : console::ChildOutputForms(secret)) Add(form);
}

void TextMask::Add(std::string_view secret) {
  if (secret.empty()) return;
  auto& list = CodePoints(secret) >= kMinMaskedAnywhere ? anywhere_ : whole_;
  if (std::find(list.begin(), list.end(), secret) != list.end()) return;
  list.emplace_back(secret);
  if (&list == &anywhere_) {
    std::stable_sort(anywhere_.begin(), anywhere_.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  }
}

std::string TextMask::Apply(std::string_view text) const { return Mask(text, rules_); }

std::string TextMask::ApplyWithoutRules(std::string_view text) const { return Mask(text, nullptr); }

std::string TextMask::Mask(std::string_view text, Rules rules) const {
  if (std::find(whole_.begin(), whole_.end(), text) != whole_.end()) return std::string(kMaskedText);
  // Every occurrence of every text as a byte range; ranges that overlap or
  // touch are masked as one.
  std::vector<std::pair<std::size_t, std::size_t>> hits;
  for (const std::string& s : anywhere_) {
    for (std::size_t at = text.find(s); at != std::string_view::npos; at = text.find(s, at + 1)) {
      hits.emplace_back(at, at + s.size());
    }
  }
  if (rules != nullptr) {
    for (const auto& r : rules(text)) hits.push_back(r);
  }
  if (hits.empty()) return std::string(text);
  return MaskRanges(text, std::move(hits));
}

}  // namespace nomadkit::logging
