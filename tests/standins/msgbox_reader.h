// Reads message boxes off the screen: every visible top-level window of the
// dialog class "#32770" is recorded with its title and the text of its
// message control (id 0xFFFF), then closed by pressing OK.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace standin {

struct Box {
  std::string title;
  std::string text;
};

// Closes the boxes of process pid until stop is set; returns them in the
// order seen. on_box, where given, runs for each box when it is first seen,
// while it is still up.
std::vector<Box> WatchBoxes(unsigned long pid, const std::atomic<bool>& stop,
                            const std::function<void(const Box&)>& on_box = nullptr);

}  // namespace standin
