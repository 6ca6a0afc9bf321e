// The stand-ins' report file read back: one block per program start, in the
// order the programs ran ("bash", "docker-machine", "post-install", "decoy").
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// Environment variables by name.
using Vars = std::map<std::string, std::string>;

struct Block {
  std::string program;
  std::vector<std::pair<std::string, std::string>> items;

  // The first value of key; nullopt when the block has none.
  std::optional<std::string> Get(const std::string& key) const;
  std::vector<std::string> All(const std::string& key) const;
  // The env:NAME items whose NAME begins with name_prefix, by NAME; the last
  // one wins when a NAME comes twice.
  Vars Env(const std::string& name_prefix) const;
};

std::vector<Block> ParseReport(const std::string& content);

}  // namespace e2e
