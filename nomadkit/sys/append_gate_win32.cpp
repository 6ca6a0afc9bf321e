#include "nomadkit/sys/append_gate_win32.h"

#include <winternl.h>

#include <cstdint>
#include <string>

#include "nomadkit/sys/system_library_win32.h"

namespace nomadkit::sys {

namespace {

// The file's index on its volume (FILE_INTERNAL_INFORMATION, class 6 of
// NtQueryInformationFile), which names its count. Files of two volumes with
// the same index share one count, which only makes them take the lock. The
// volume's serial number is left out: under Wine, reading it costs more than
// the locks it would save.
bool FileIndex(HANDLE file, std::uint64_t* index) {
  using QueryFn = NTSTATUS(WINAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, int);
  static const QueryFn query = Lookup<QueryFn>(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile");
  constexpr int kFileInternalInformation = 6;
  if (query == nullptr) return false;
  IO_STATUS_BLOCK io{};
  LARGE_INTEGER value{};
  if (query(file, &io, &value, sizeof value, kFileInternalInformation) < 0) return false;
  *index = static_cast<std::uint64_t>(value.QuadPart);
  return true;
}

std::wstring CountsName(std::uint64_t index) {
  static const wchar_t kHex[] = L"0123456789abcdef";
  std::wstring name = L"Local\\nomadkit-append-";
  for (int shift = 60; shift >= 0; shift -= 4) name += kHex[(index >> shift) & 0xf];
  return name;
}

// A write takes microseconds: a joining handle waits this long at most for
// writes begun without the lock, which only a process that ended in the
// middle of one (and so writes no more) leaves counted for longer.
constexpr int kDrainPolls = 50;

// Reads a shared count with a full barrier, as the other side changes it.
LONG Read(LONG* value) { return InterlockedCompareExchange(value, 0, 0); }

}  // namespace

AppendGate::~AppendGate() {
  if (counts_ == nullptr) return;
  InterlockedDecrement(&counts_->writers);
  UnmapViewOfFile(counts_);
}

bool AppendGate::Join(HANDLE file) {
  if (tried_) return counts_ != nullptr;
  tried_ = true;
  std::uint64_t index = 0;
  if (!FileIndex(file, &index)) return false;
  mapping_ = ScopedHandle(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                             sizeof(AppendCounts), CountsName(index).c_str()));
  if (!mapping_.valid()) return false;
  void* view = MapViewOfFile(mapping_.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(AppendCounts));
  if (view == nullptr) {
    mapping_.Close();
    return false;
  }
  counts_ = static_cast<AppendCounts*>(view);
  InterlockedIncrement(&counts_->writers);
  // From here on no other handle begins a write without the lock; the ones
  // already under way end first.
  for (int i = 0; i < kDrainPolls && Read(&counts_->unlocked) != 0; ++i) Sleep(i < 10 ? 0 : 1);
  return true;
}

AppendTurn::AppendTurn(AppendGate& gate, HANDLE file) : gate_(gate), file_(file) {
  AcquireSRWLockExclusive(&gate_.turns_);
  if (gate_.Join(file_)) {
    AppendCounts* counts = gate_.counts_;
    // Counted as under way before the count of handles is read: a handle
    // joining at the same moment either is seen here or waits for this write.
    InterlockedIncrement(&counts->unlocked);
    if (Read(&counts->writers) == 1) {
      unlocked_ = true;
      return;
    }
    InterlockedDecrement(&counts->unlocked);
  }
  // A write whose lock cannot be taken (a file system without locks) goes
  // ahead without it.
  locked_ = LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, Region()) != 0;
}

AppendTurn::~AppendTurn() {
  if (unlocked_) InterlockedDecrement(&gate_.counts_->unlocked);
  if (locked_) UnlockFileEx(file_, 0, 1, 0, Region());
  ReleaseSRWLockExclusive(&gate_.turns_);
}

// One byte far beyond any content of the file, which no reader touches.
OVERLAPPED* AppendTurn::Region() {
  region_ = OVERLAPPED{};
  region_.OffsetHigh = 0x40000000;  // byte 2^62
  return &region_;
}

}  // namespace nomadkit::sys
