// Closes message boxes and prints what they said:
//   msgbox_reader [PID [COUNT [SECONDS]]]
// watches the boxes of process PID (0 or absent: any process) until COUNT
// boxes were read (default 1) or SECONDS have passed (default 60), and prints
// one [box] block per box with title= and text= (line feeds as \n).
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/standins/msgbox_reader.h"

namespace {

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long pid = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 0;
  size_t count = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1;
  unsigned long seconds = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 60;

  std::atomic<bool> stop{false};
  std::thread timer([&] {
    for (unsigned long i = 0; i < seconds * 10 && !stop.load(); ++i) Sleep(100);
    stop = true;
  });
  auto boxes = standin::WatchBoxes(pid, stop, count);
  stop = true;
  timer.join();
  for (const auto& box : boxes) {
    std::printf("[box]\ntitle=%s\ntext=%s\n", Escape(box.title).c_str(), Escape(box.text).c_str());
  }
  return boxes.size() >= count ? 0 : 1;
}
