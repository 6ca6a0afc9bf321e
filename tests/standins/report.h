// What a stand-in program received, written as one block of a report file:
//
//   [bash]
//   cmdline= --login -i "C:\...\app\start.sh"
//   cwd=C:\...\app
//   env:MACHINE_NAME=default
//
// A block starts with the program's name in brackets, then one key=value line
// per item, in UTF-8. The same lines go to standard output, so a person
// watching the console sees them too.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace standin {

std::string Utf8(const std::wstring& text);

// The value of an environment variable, or empty when it is unset.
std::wstring Env(const wchar_t* name);

class Report {
 public:
  explicit Report(std::string program) : program_(std::move(program)) {}

  void Add(const std::string& key, const std::string& value) { items_.emplace_back(key, value); }
  void Add(const std::string& key, const std::wstring& value) { Add(key, Utf8(value)); }

  // The raw command line, working folder and program path.
  void AddProcessFacts();
  // PATH and every variable whose name begins with MACHINE_, DOCKER_,
  // VIRTUALBOX_, VBOX_ or E2E_, as env:NAME=value.
  void AddEnvironment();

  // Appends the block to the file named by STANDIN_REPORT or, when that is
  // unset, to standin-report.txt beside the program, and prints it unless
  // echo is false (a stand-in whose standard output is parsed).
  void Write(bool echo = true) const;

 private:
  std::string program_;
  std::vector<std::pair<std::string, std::string>> items_;
};

}  // namespace standin
