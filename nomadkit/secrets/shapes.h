// Credentials found by what they are rather than by the name they stand
// under: private key blocks, JSON with secret names inside, token shapes and
// base64 of user:password. Parts of SecretsInText (patterns.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "nomadkit/secrets/secrets.h"

namespace nomadkit::shapes {

// The lines between a PEM block's -----BEGIN X----- and -----END X-----
// lines (to the end of the text without an END line), for every X but a
// certificate or a public key; a block written on one line with \n escapes
// (a JSON string) is masked between its markers.
void PemBlocks(std::string_view text, std::vector<TextRange>& out);

// The values under secret names, at any depth, of each JSON object in the
// text that parses as JSON ({"auths": {"r": {"identitytoken": "x"}}}).
void JsonValues(std::string_view text, std::vector<TextRange>& out);

// Tokens of a known shape, in a line: GitHub's ghp_, gho_, ghu_, ghs_, ghr_
// and github_pat_, GitLab's glpat-, Slack's xoxb- (xoxa, xoxp, xoxr, xoxs,
// xoxo), AWS access key ids (AKIA, ASIA), Google API keys (AIza), sk- keys
// and JWTs (eyJ….eyJ….signature).
void TokenShapes(std::string_view line, std::vector<TextRange>& out);

// Whether a whole word has one of those shapes.
bool IsTokenShape(std::string_view word);

// base64 of user:password in a line, 8 characters or more.
void Base64Credentials(std::string_view line, std::vector<TextRange>& out);

// The shortest base64 text of a credential ("u:pw" and its padding), and
// whether n characters can be one: padded base64 comes in fours.
inline constexpr std::size_t kShortestCredential = 8;
constexpr bool CredentialLength(std::size_t n) { return n >= kShortestCredential && n % 4 == 0; }

// The user:password that base64 text encodes: the padding in place, no
// control characters but for one final line break (echo … | base64), which
// is dropped; the user valid UTF-8 and perhaps empty (:PAT), the password
// any other bytes (a code page's letters too), not empty. False for
// anything else.
bool DecodeCredential(std::string_view base64, std::string& user_password);

}  // namespace nomadkit::shapes
