// Kernel handles on Windows: a move-only owner, and the attribute list that
// names the only handles a started process may inherit. Only _win32.cpp files
// include this header.
#pragma once

#include <windows.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace nomadkit::sys {

// Owns one handle; INVALID_HANDLE_VALUE counts as none.
class ScopedHandle {
 public:
  ScopedHandle() = default;
  explicit ScopedHandle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  ScopedHandle(ScopedHandle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  ScopedHandle& operator=(ScopedHandle&& other) noexcept {
    if (this != &other) {
      Close();
      h_ = std::exchange(other.h_, nullptr);
    }
    return *this;
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  ~ScopedHandle() { Close(); }

  bool valid() const { return h_ != nullptr; }
  HANDLE get() const { return h_; }
  // For APIs that return a handle through a pointer; closes the old one.
  HANDLE* out() {
    Close();
    return &h_;
  }
  void Close() {
    if (h_ != nullptr) CloseHandle(h_);
    h_ = nullptr;
  }

 private:
  HANDLE h_ = nullptr;
};

// A PROC_THREAD_ATTRIBUTE_HANDLE_LIST for STARTUPINFOEXW.lpAttributeList.
class InheritList {
 public:
  InheritList() = default;
  InheritList(const InheritList&) = delete;
  InheritList& operator=(const InheritList&) = delete;
  ~InheritList() {
    if (ready_) DeleteProcThreadAttributeList(list());
  }

  // The handles must stay open until the process has been created.
  bool Init(std::vector<HANDLE> handles) {
    handles_ = std::move(handles);
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    buffer_.resize(size);
    if (!InitializeProcThreadAttributeList(list(), 1, 0, &size)) return false;
    ready_ = true;
    return UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                     handles_.size() * sizeof(HANDLE), nullptr, nullptr) != 0;
  }
  LPPROC_THREAD_ATTRIBUTE_LIST list() {
    return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data());
  }

 private:
  std::vector<HANDLE> handles_;  // the list points into this
  std::vector<char> buffer_;
  bool ready_ = false;
};

}  // namespace nomadkit::sys
