#include "tests/e2e/toolbox_calls.h"

#include <algorithm>

namespace e2e {

std::vector<std::vector<std::string>> Calls(const std::vector<Block>& reports,
                                            const std::vector<std::string>& words) {
  std::vector<std::vector<std::string>> out;
  for (const Block& b : reports) {
    if (b.program != "vboxmanage") continue;
    std::vector<std::string> args = b.All("arg");
    // The size check comes first, as std::equal would read past a shorter args.
    if (args.size() >= words.size() && std::equal(words.begin(), words.end(), args.begin())) {
      out.push_back(std::move(args));
    }
  }
  return out;
}

std::string Option(const std::vector<std::string>& args, const std::string& option) {
  // An option in last place has no value and counts as absent.
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == option) return args[i + 1];
  }
  return "<none>";
}

std::string DescribeCalls(const std::vector<Block>& reports) {
  std::string out;
  for (const Block& b : reports) {
    if (b.program != "vboxmanage") continue;
    out += "VBoxManage";
    for (const std::string& a : b.All("arg")) out += " [" + a + "]";
    out += "\n";
  }
  return out;
}

std::string FakeImage() {
  std::string iso(0x9000, '\0');
  std::string id = "b2d-v19.03.1";
  id.resize(32, ' ');
  // The 12-character name is padded with blanks to 32; replacing equal lengths keeps the image at
  // 0x9000 bytes.
  iso.replace(0x8028, id.size(), id);
  return iso;
}

}  // namespace e2e
