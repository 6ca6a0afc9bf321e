// Secrets and the log. People paste their log when they ask for help, so
// nothing secret may be in it, however the configuration file is written.
//
// Start-up gives every secret text of the file (FindSecrets) to the logger
// (EventLogger::addSecret), which from then on shows each of them as xxxxx
// in every entry: the configuration entries, error texts that quote the
// file, the output of the programs the launcher runs. Only the log's copy
// changes: the environment gets the real values and the file stays as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "nomadkit/config/config.h"
#include "nomadkit/config/reading.h"
#include "nomadkit/error.h"
#include "nomadkit/logging/text_mask.h"

namespace nomadkit {

// What a masked value shows.
inline constexpr std::string_view kMasked = logging::kMaskedText;

// What makes a name (an environment variable's, a key's) a secret's, in any
// ASCII letter case and with - read as _ (X-Api-Key, client-key-data): one
// of kSecretNameParts anywhere in it, one of kSecretNameEnds at its end, or
// the whole name one of kSecretNames. This table is the one list of them.
inline constexpr std::string_view kSecretNameParts[] = {
    "PASS",    "SECRET", "TOKEN",   "CREDENTIAL", "PRIVATE",
    "APIKEY",  "API_KEY", "AUTHKEY", "SIGNATURE", "_KEY_DATA"};
inline constexpr std::string_view kSecretNameEnds[] = {
    "_KEY", "_PWD", "_PW", "_PIN", "_PAT", "_AUTH", "_CREDS", "ACCOUNTKEY", "ACCESSKEY"};
inline constexpr std::string_view kSecretNames[] = {"SIG"};  // a signed URL's signature
// Names that hold a secret only as a URL's query parameter (?key=, &code=).
inline constexpr std::string_view kQuerySecretNames[] = {"KEY", "CODE", "SIG"};

// Whether a name says that its value is a secret (the table above). Not
// secrets: PWD, OLDPWD, PWD_HINT, KEYBOARD_LAYOUT, MONKEY, PATH. Programs
// that show configuration or environment values call this to decide which
// ones they must never print.
bool IsSecretName(std::string_view name);

// Whether a variable's name says that it holds a proxy address: it ends with
// _PROXY in any letter case (HTTP_PROXY, https_proxy, ALL_PROXY).
bool IsProxyName(std::string_view name);

// A range [first, second) of a text.
using TextRange = std::pair<std::size_t, std::size_t>;

// The secret parts of a text, whatever the text is (a value, a comment, a
// program's output, a report's finding):
//  - the lines of a PEM block between its BEGIN and END lines (a private
//    key; not a certificate or a public key), and the values under secret
//    names at any depth of a JSON object ({"auths": {"r": {"identitytoken":
//    "x"}}}, "private_key", "spring.datasource.password");
//  - line by line: the value of NAME=value, NAME = value and NAME: value
//    with a secret NAME, wherever it stands in the line: a connection
//    string's ";Password=x;" and ";Pwd=x;" (with a user in the same list),
//    "-Dhttps.proxyPassword=x", an .npmrc "_authToken=x", "set NAME=x",
//    "export NAME=x", "$env:NAME = \"x\"", a URL query's "&sig=x",
//    "?key=x", "&code=x", "X-Amz-Signature=x"; the value ends at a blank,
//    ; & , or a quote (a quoted value at its closing quote); an empty value,
//    a placeholder ("...", "<its value>") and a lower-case word after
//    another word ("a secret: its value") are none;
//  - a URL's password, from the colon after the user name (which may hold
//    an @, as an e-mail address does, or an apostrophe: o'brien) to the
//    last @ of the line; its user too where it is a token by shape, where
//    the password is x-oauth-basic or empty (https://TOKEN:@github.com), or
//    without a password where it is 12 characters or more;
//  - the password of user:password@host without a scheme where a word
//    starts (a proxy, quoted or not; a Go DSN root:x@tcp(db:3306)/app) and
//    of user/password@host (scott/x@db:1521/ORCL, jdbc:oracle:thin:…);
//  - a webhook's path (hooks.slack.com/services/…, …/webhooks/…);
//  - what follows "Authorization:" and its scheme (Bearer, Basic, token,
//    …), and the word after "Bearer " or "Basic " when it is 8 characters or
//    more;
//  - the value in the notes people keep of a command: "setx NAME value",
//    "SetEnvironmentVariable(\"NAME\", \"value\", …)", "docker login -p
//    value", "--password value";
//  - tokens by their shape and base64 of "user:password" (shapes.h).
std::vector<TextRange> SecretsInText(std::string_view text);

// The text with SecretsInText masked: for texts of unknown origin (a
// program's answer, a value shown back to the user).
std::string MaskSecretsInText(std::string_view text);

// The one masker of the launcher's log and the doctor's report: a TextMask
// whose rules are SecretsInText; the texts a program knows to be secret (a
// file's FindSecrets texts, the values it sets) are added to it.
logging::TextMask SecretMask();

// The password of user:password@host, a proxy address without a scheme, as
// a range of the text; false when the text is not of that form.
bool ProxyPasswordRange(std::string_view text, TextRange& range);

// The forms in which a secret text may come back: itself, abbreviated as an
// error text quotes a value ("ghp_123..."), URL-encoded, as Go writes a
// URL's user info (docker-machine: "!" as %21, "$" as it is), URL-decoded,
// and for base64 of "user:password" the decoded text and the password.
std::vector<std::string> SecretForms(std::string_view text);

// A configuration file's secrets, found on its one reading.
struct FileSecrets {
  // The file's text for the "read config:" entry, each secret as xxxxx
  // where it is written (see FindSecrets).
  std::string masked;
  // Every secret text found, in each of its SecretForms, each once.
  std::vector<std::string> texts;
};

// Where the file parses (every document, up to the first error):
//  - the value of every mapping key with a secret name, wherever it stands
//    (flow maps, anchors, merge keys; all of it where it is a list or a map
//    by mistake), masked line by line so that the text stays YAML: quotes
//    and a block's header stay, and so do a standard tag (!!str) and an
//    anchor that an alias refers to; another tag or anchor on it is masked
//    too, as is a comment on its lines (KEY: new # was old);
//  - SecretsInText of every scalar as written and of every comment;
//  - the password of a *_PROXY value user:password@host;
//  - every other value that is the same text as a secret found.
//  - after a key that is a secret name and a blank or ;, the rest of the
//    key ({DOCKER_PASSWORD hunter2}: a colon forgotten).
// A file that does not parse (or decode) is shown by its shape alone: each
// line keeps its indentation, a leading "- " or "#", and a key that is a
// plain name with its colon; all else is xxxxx. Its texts come from the
// documents read up to the error and, from the line where the parse stops,
// after a secret name and its colon or =, the rest of the line and the
// lines indented deeper; every quoted run, which ends with its line at the
// latest; SecretsInText of each line.
FileSecrets FindSecrets(const ConfigReading& reading);

// The "Configuration:" entry's text: cfg rendered as RenderConfig does, with
// the values of common.env entries with a secret name masked, every other
// whole value that is the same text (a scalar of another type counts when it
// is written the same way: 1024 for "1024"), proxy passwords and
// SecretsInText.
Result<std::string> RenderConfigForLog(const Config& cfg);

}  // namespace nomadkit
