// The stack protector's own runtime (stack_guard_win32.cpp), seen from a
// program built like every other: the guard is set before any constructor
// runs, differs from start to start, and an overrun ends the process with
// Windows' status for it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct Result {
  DWORD status = 0;
  std::string out;
};

// Runs stack_guard_probe.exe, which lies beside this test program, with args.
Result Probe(const std::wstring& args) {
  wchar_t self[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring exe(self, n);
  exe.resize(exe.find_last_of(L'\\') + 1);
  exe += L"stack_guard_probe.exe";
  std::wstring line = L"\"" + exe + L"\" " + args;

  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  EXPECT_TRUE(CreatePipe(&read, &write, &sa, 0));
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = write;
  si.hStdError = write;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi{};
  Result r;
  BOOL started = CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                nullptr, nullptr, &si, &pi);
  CloseHandle(write);
  if (!started) {
    ADD_FAILURE() << "cannot start stack_guard_probe.exe beside the test: " << GetLastError();
    CloseHandle(read);
    return r;
  }
  char buf[256];
  DWORD got = 0;
  while (ReadFile(read, buf, sizeof buf, &got, nullptr) && got > 0) r.out.append(buf, got);
  CloseHandle(read);
  WaitForSingleObject(pi.hProcess, 60000);
  GetExitCodeProcess(pi.hProcess, &r.status);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return r;
}

unsigned long long Guard(const Result& r) {
  unsigned long long at_main = 0, at_ctor = 0;
  EXPECT_EQ(std::sscanf(r.out.c_str(), "%llx %llx", &at_main, &at_ctor), 2) << r.out;
  // Set before the first constructor: a change later would end every
  // function that was running at that moment.
  EXPECT_EQ(at_main, at_ctor);
  return at_main;
}

TEST(StackGuardTest, SetBeforeConstructorsAndNewAtEveryStart) {
  Result one = Probe(L"guard");
  Result two = Probe(L"guard");
  ASSERT_EQ(one.status, 0u) << one.out;
  ASSERT_EQ(two.status, 0u) << two.out;
  unsigned long long a = Guard(one), b = Guard(two);
  EXPECT_NE(a, b);
  for (unsigned long long g : {a, b}) {
    EXPECT_NE(g, 0x2b992ddfa23200ULL) << "the built-in fallback: the loader did not set the guard";
    EXPECT_EQ(g & 0xff, 0u) << std::hex << g;
    EXPECT_NE(g >> 8, 0u);
  }
}

TEST(StackGuardTest, AnOverrunEndsTheProcessAtOnce) {
  Result fits = Probe(L"smash short");
  EXPECT_EQ(fits.status, 0u);
  EXPECT_EQ(fits.out, "5\r\nreturned\r\n");

  Result smashed = Probe(L"smash " + std::wstring(64, L'x'));
  EXPECT_EQ(smashed.status, static_cast<DWORD>(STATUS_STACK_BUFFER_OVERRUN));
  // The overrun function never returned.
  EXPECT_EQ(smashed.out, "64\r\n");
}

}  // namespace
