// One reading of a configuration file. Its bytes are decoded once into
// UTF-8 text and that text is parsed once, every document of it; the
// configuration, the log's "read config:" entry with its secrets masked, and
// the doctor's hints all work on this one reading, so none of them can read
// the file otherwise than start-up does.
//
//   ConfigReading r = ReadConfigBytes(file.Bytes);
//   Error err = ApplyConfig(r, cfg);       // config.h
//   FileSecrets s = FindSecrets(r);        // secrets.h
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nomadkit/error.h"
#include "nomadkit/yaml/document.h"

namespace nomadkit {

// The file's bytes as UTF-8 text: a byte-order mark selects UTF-16LE
// (FF FE), UTF-16BE (FE FF) or UTF-8 (EF BB BF) and is dropped; without one
// the bytes are taken as UTF-8, unchanged.
std::string DecodeConfigBytes(std::string_view bytes);

struct ConfigReading {
  std::string text;  // the decoded text, as the log shows it
  // Every document of text up to the first error.
  yaml::PartialDocument parsed;

  // The first document's root; null for a file without one.
  const yaml::Node* Root() const { return parsed.doc->root; }
  // The error that stops the reading of the first document; an error in a
  // later document is none, as only the first one is read.
  Error Err() const { return parsed.err_in_first ? parsed.err : Error(); }
  // Where the parse stopped (bytes of text): text.size() without an error.
  std::size_t ReadTo() const;
  // The byte offset in text of a position the parser gives in characters.
  std::size_t ByteAt(std::size_t chars) const;

  std::vector<std::size_t> starts;  // of each character; empty for ASCII text
};

ConfigReading ReadConfigBytes(std::string_view bytes);

// The text of a mapping's key node; empty for a key that is not a text
// scalar, which matches no key of the frame or of a settings record.
std::string_view KeyText(const yaml::Node& key);

// The keys of the frame's sections and of the common section's fields, as
// the file spells them.
inline constexpr char kCommonKey[] = "common";
inline constexpr char kAppKey[] = "app";
inline constexpr char kArgsKey[] = "args";
inline constexpr char kEnvKey[] = "env";
inline constexpr char kAppPathKey[] = "app_path";

}  // namespace nomadkit
