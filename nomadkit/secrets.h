// Secrets in the log entries that show the configuration, "read config:" and
// "Configuration:". People paste their log when they ask for help, so these
// entries show as xxxxx:
//
//  - the value of every common.env entry whose name says it is a secret
//    (IsSecretName), in whatever form it is written (all of it, keys too,
//    where it is a list or a map by mistake);
//  - every other whole value (an args item, another env value, a value of
//    the app section) that is the same text as such a secret, so that an
//    alias or a copy does not show it either (an empty secret has nothing
//    to hide elsewhere); a secret inside a longer text stays, and so does
//    a key;
//  - the password of every URL with user info (http://user:xxxxx@host).
//
// Only the log's copy changes: the environment gets the real values and the
// file stays as it is.
#pragma once

#include <string>
#include <string_view>

#include "nomadkit/config.h"
#include "nomadkit/error.h"

namespace nomadkit {

// What a masked value shows.
inline constexpr std::string_view kMasked = "xxxxx";

// Whether an environment variable's name says it holds a secret: it contains
// PASSWORD, PASSWD, SECRET, TOKEN or CREDENTIAL, or ends with _KEY, in any
// ASCII letter case. PWD, PASS or KEY alone do not.
bool IsSecretName(std::string_view name);

// The configuration file's text (UTF-8) for the "read config:" entry, the
// same text but for the masked values. Each value is masked where it is
// written (an alias shows its anchor's value, so the anchor's value is
// masked): a plain value as a whole, a quoted one between its quotes, a block
// from its first content character to its last, keeping the header. Values
// overridden by a later key or merged from elsewhere count too.
//
// A text that cannot be read as YAML gets this for what was read before the
// error. From the line where reading stopped on, it is read line by line: a
// line "NAME: rest" (indented, perhaps after "- ", NAME plain or quoted) with
// a secret's NAME shows the rest of the line and every following line
// indented deeper than NAME as xxxxx. Entries in a flow collection ({...})
// after that point are not found.
std::string MaskConfigFile(std::string_view text);

// The "Configuration:" entry's text: cfg rendered as RenderConfig does, with
// the values masked. A scalar of another type counts as the same text when
// it is written the same way (1024 for "1024").
Result<std::string> RenderConfigForLog(const Config& cfg);

// The same text with the password of every URL with user info masked.
std::string MaskUrlPasswords(std::string_view text);

}  // namespace nomadkit
