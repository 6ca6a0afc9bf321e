// Secrets and the log. People paste their log when they ask for help, so
// nothing secret may be in it, however the configuration file is written.
//
// Start-up reads the file with FindSecrets and gives every secret text it
// finds to the logger (EventLogger::addSecret), which from then on shows each
// of them as xxxxx in every entry: the configuration entries, error texts
// that quote the file, the output of the programs the launcher runs. The
// secret texts of a file are:
//
//  - the value of every mapping key whose name IsSecretName, at any place in
//    any document of the file (every text in it where it is a list or a map
//    by mistake, keys included), and the value after "NAME=" of a text
//    written as NAME=value with a secret NAME (a list item "- TOKEN=x");
//  - whatever the file writes after a secret name on its line, even where
//    YAML reads it as something else: a tag (!x), an anchor (&x), an alias
//    (*x), a comment (# x), and the lines that continue it;
//  - the value of a comment that reads "NAME: value" or "NAME=value" with a
//    secret NAME ("# GITHUB_TOKEN: old");
//  - the password of every URL with user info, and in the value of a
//    variable whose name ends with _PROXY also of user:password@host
//    without a scheme.
//
// Besides, the "read config:" entry (MaskConfigFile) masks these values where
// they are written, whatever their length, and the "Configuration:" entry
// (RenderConfigForLog) masks whole values. Only the log's copy changes: the
// environment gets the real values and the file stays as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "nomadkit/config.h"
#include "nomadkit/error.h"
#include "nomadkit/logging/text_mask.h"

namespace nomadkit {

// What a masked value shows.
inline constexpr std::string_view kMasked = logging::kMaskedText;

// Whether a name (an environment variable's, a key's) says that its value is
// a secret, in any ASCII letter case: it contains PASS (PASSWORD, PASSWD,
// PASSPHRASE, DB_PASS), SECRET, TOKEN, CREDENTIAL, PRIVATE, APIKEY or
// API_KEY, or ends with _KEY, _PWD or _AUTH. Not secrets: PWD, OLDPWD,
// PWD_HINT, KEYBOARD_LAYOUT, MONKEY. Programs that show configuration or
// environment values call this to decide which ones they must never print.
bool IsSecretName(std::string_view name);

// Whether a variable's name says that it holds a proxy address: it ends with
// _PROXY in any letter case (HTTP_PROXY, https_proxy, ALL_PROXY).
bool IsProxyName(std::string_view name);

// A configuration file's text (UTF-8) read for its secrets.
struct FileSecrets {
  // The text for the "read config:" entry (see MaskConfigFile).
  std::string masked;
  // Every secret text found, each once, for the logger.
  std::vector<std::string> texts;
};

// Reads the text as YAML, every document of it. A byte that is not UTF-8 or
// a NUL does not stop the reading: it is read as a placeholder (what the
// texts hold is the file's own bytes all the same). Where the parser stops
// at an error, and for everything YAML does not read as a value, the text is
// also read line by line: "NAME: rest" and "NAME:rest" (indented, perhaps
// after "- ", NAME plain or quoted), "- NAME=value", one-line flow maps
// ({NAME: value, ...}) and comments.
FileSecrets FindSecrets(std::string_view text);

// The file's text for the "read config:" entry: the same text but for the
// secrets, each shown as xxxxx where it is written:
//
//  - after a secret name and its colon, everything on the line (tags,
//    anchors, aliases, comments), and the lines that continue the value:
//    lines indented deeper, and lines of a block or a wrapped value even when
//    they are not indented, up to the next line that reads as a key at the
//    same or a lower indentation, a list item or a comment; a single quoted
//    value keeps its quotes, a block its header, and an anchor that an alias
//    refers to stays;
//  - values the parser finds elsewhere for a secret name (in a flow map,
//    through an alias or a merge key), and every other whole value that is
//    the same text as a secret;
//  - the value part of NAME=value items and of "NAME: value" comments;
//  - URL passwords (see MaskUrlPasswords) and those of _PROXY values.
//
// Where the file is YAML, the masked text is still YAML.
std::string MaskConfigFile(std::string_view text);

// The "Configuration:" entry's text: cfg rendered as RenderConfig does, with
// the values of common.env entries with a secret name masked, every other
// whole value that is the same text (a scalar of another type counts when it
// is written the same way: 1024 for "1024"), and URL and proxy passwords.
Result<std::string> RenderConfigForLog(const Config& cfg);

// The same text with the password of every URL with user info masked: from
// the colon after the user name to the last "@" before the host, whatever it
// holds (blanks, "#", "/", "?", quotes, "@"), within the line and up to the
// next "://". The user name is everything from "://" to the first colon, a
// backslash included (http://CORP\me:xxxxx@proxy).
std::string MaskUrlPasswords(std::string_view text);

// The password of user:password@host, a proxy address without a scheme, as
// a range [from, to) of the text; false when the text is not of that form.
bool ProxyPasswordRange(std::string_view text, std::size_t& from, std::size_t& to);

}  // namespace nomadkit
