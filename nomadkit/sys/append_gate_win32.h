// Appends of several processes to one file, kept whole under Wine at no cost
// while one handle alone appends. Only _win32.cpp files include this header.
//
// Windows appends each write to a file opened for appending in one step,
// however many processes append to it. Wine finds the end and writes there in
// two steps, so two processes appending at the same moment overwrite each
// other. A lock on the file around each write prevents that; under Wine it
// costs two round trips to the Wine server per write, more than the write.
// So the handles that append to a file are counted, in memory that each
// process appending to it maps: a handle that is the only one writes without
// the lock, and from the moment a second one joins, every write holds it.
#pragma once

#include <windows.h>

#include "nomadkit/sys/handle_win32.h"

namespace nomadkit::sys {

// The count and the state of one file's appending handles, in memory shared
// with every other process that appends to the file.
struct AppendCounts {
  LONG writers;   // handles that have appended to the file and are still open
  LONG unlocked;  // writes under way without the lock
};

// One handle's part in its file's count. It joins at the first write (a
// handle opened and never written to keeps the others writing without the
// lock) and leaves when destroyed. Where the shared memory cannot be had,
// every write holds the lock, as with a second handle.
class AppendGate {
 public:
  AppendGate() = default;
  AppendGate(const AppendGate&) = delete;
  AppendGate& operator=(const AppendGate&) = delete;
  ~AppendGate();

 private:
  friend class AppendTurn;

  // Joins the count of file's handles, once; true once joined.
  bool Join(HANDLE file);

  SRWLOCK turns_ = SRWLOCK_INIT;  // one write of this handle at a time
  bool tried_ = false;
  ScopedHandle mapping_;
  AppendCounts* counts_ = nullptr;  // null: not joined, every write locks
};

// One write's turn at the end of the file, from construction to destruction:
// alone, or holding the lock.
class AppendTurn {
 public:
  AppendTurn(AppendGate& gate, HANDLE file);
  AppendTurn(const AppendTurn&) = delete;
  AppendTurn& operator=(const AppendTurn&) = delete;
  ~AppendTurn();

 private:
  OVERLAPPED* Region();

  AppendGate& gate_;
  HANDLE file_;
  bool unlocked_ = false;  // counted in unlocked, the lock not taken
  bool locked_ = false;
  OVERLAPPED region_{};
};

}  // namespace nomadkit::sys
