// The launcher's log file read back as entries. A line such as
//
//   Tue, 14 May 2019 09:41:07 CEST INF launcher/main.cpp:31 > Exiting...
//
// begins an entry; lines that do not look like that continue the message of
// the entry before (multi-line messages such as "Configuration:\n...").
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct LogEntry {
  std::string level;    // DBG INF WRN ERR FTL PNC
  std::string message;  // the message, without the error field
  std::string error;    // the attached error, unquoted; empty when none
};

std::vector<LogEntry> ParseLog(const std::string& content);

// "INF Exiting..." and the like: for readable failure output.
std::string Describe(const std::vector<LogEntry>& entries);

}  // namespace e2e
