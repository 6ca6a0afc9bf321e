// Texts that must never reach the log: every entry written shows each of
// them as xxxxx wherever it appears.
//
//   TextMask mask;
//   mask.Add("hunter2");
//   mask.Apply("login with hunter2 failed");   // "login with xxxxx failed"
//
// Rules (SetRules) add the parts of each text that a function finds by what
// they are, whatever was added: the launcher's log and the doctor's report
// use one such mask (secrets.h, SecretMask).
//
// A text of kMinMaskedAnywhere characters or more is masked wherever it
// appears; a shorter one ("pw", "1") only where it is the whole text, since
// inside longer texts it cannot be told from ordinary words. Occurrences that
// overlap or touch become one xxxxx.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nomadkit::logging {

// What a masked text shows.
inline constexpr std::string_view kMaskedText = "xxxxx";

// Characters (UTF-8 code points) from which a text is masked anywhere.
inline constexpr std::size_t kMinMaskedAnywhere = 4;

// The text with each of the byte ranges [first, second) shown as xxxxx; ranges
// that overlap or touch become one. The one place where text is masked.
std::string MaskRanges(std::string_view text, std::vector<std::pair<std::size_t, std::size_t>> ranges);

class TextMask {
 public:
  // The byte ranges of a text that are secret by what they are.
  using Rules = std::vector<std::pair<std::size_t, std::size_t>> (*)(std::string_view text);

  // Adds a text; the empty text and one added before change nothing.
  void Add(std::string_view secret);

  // Adds a text and the forms a program's output shows it in where the
  // program wrote it in another code page than the one its output is read
  // in (console/code_pages.h).
  void AddWithOutputForms(std::string_view secret);

  // The rules applied to every text from now on; null for none.
  void SetRules(Rules rules) { rules_ = rules; }

  bool empty() const { return anywhere_.empty() && whole_.empty() && rules_ == nullptr; }

  // The text with every occurrence and every part the rules find masked.
  std::string Apply(std::string_view text) const;

  // The text with every occurrence masked, the rules not applied: for a
  // text that has been through them already (the "Configuration:" entry),
  // where a second pass would cost as much again to find what the first
  // one masked.
  std::string ApplyWithoutRules(std::string_view text) const;

 private:
  std::string Mask(std::string_view text, Rules rules) const;

  Rules rules_ = nullptr;
  std::vector<std::string> anywhere_;  // longest first
  std::vector<std::string> whole_;
};

}  // namespace nomadkit::logging
