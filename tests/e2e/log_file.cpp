#include "tests/e2e/log_file.h"

#include <regex>
#include <sstream>

namespace e2e {

namespace {

// time (RFC 1123 with zone), level, optional caller ending in " >", message.
const std::regex kHeader(
    R"(^[A-Z][a-z]{2}, \d{2} [A-Z][a-z]{2} \d{4} \d{2}:\d{2}:\d{2} \S+ (DBG|INF|WRN|ERR|FTL|PNC) (?:\S+ >(?: |$))?(.*)$)");

// The inverse of the log's quoting: \" \\ \n and the other escapes.
std::string Unquote(const std::string& quoted) {
  std::string out;
  for (size_t i = 1; i + 1 < quoted.size(); ++i) {
    char c = quoted[i];
    if (c != '\\' || i + 2 >= quoted.size()) {
      out += c;
      continue;
    }
    char e = quoted[++i];
    switch (e) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      default: out += e; break;
    }
  }
  return out;
}

// Splits a trailing " error=VALUE" off the text: VALUE is either one token
// without blanks or a quoted text running to the end.
void SplitError(LogEntry& entry) {
  const std::string& text = entry.message;
  for (size_t pos = text.find(" error="); pos != std::string::npos;
       pos = text.find(" error=", pos + 1)) {
    std::string value = text.substr(pos + 7);
    bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    if (!quoted && value.find(' ') != std::string::npos) continue;
    entry.error = quoted ? Unquote(value) : value;
    entry.message = text.substr(0, pos);
    return;
  }
}

}  // namespace

std::vector<LogEntry> ParseLog(const std::string& content) {
  std::vector<LogEntry> entries;
  std::istringstream in(content);
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_match(line, m, kHeader)) {
      entries.push_back({m[1], m[2], ""});
    } else if (!entries.empty()) {
      entries.back().message += "\n" + line;
    }
  }
  // A message's error field can only be on its last line.
  for (LogEntry& entry : entries) SplitError(entry);
  return entries;
}

std::string Describe(const std::vector<LogEntry>& entries) {
  std::string out;
  for (const LogEntry& e : entries) {
    out += e.level + " " + e.message.substr(0, e.message.find('\n'));
    if (!e.error.empty()) out += "  [error: " + e.error + "]";
    out += "\n";
  }
  return out;
}

}  // namespace e2e
