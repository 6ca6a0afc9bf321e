// bench_collect quickcmd WRITER BYTES   QuickCmd(WRITER, {BYTES})
// bench_collect readfile FILE           ReadFile of FILE in 64 KiB reads,
//                                       appended to one string, as QuickCmd's
//                                       pipe readers collect
// Prints one line: "<seconds> <bytes> <peak working set> <peak pagefile>",
// the sizes in bytes; exit status 1 when the operation failed.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "nomadkit/proc/exec.h"
#include "nomadkit/sys/wide.h"

namespace {

double Now() {
  LARGE_INTEGER t, f;
  QueryPerformanceCounter(&t);
  QueryPerformanceFrequency(&f);
  return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

bool ReadWholeFile(const wchar_t* path, unsigned long long* bytes) {
  HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::string out;
  char buf[64 * 1024];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(h, buf, sizeof buf, &n, nullptr)) break;
    if (n == 0) break;
    out.append(buf, n);
  }
  CloseHandle(h);
  *bytes = out.size();
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  std::wstring mode = argv[1];
  unsigned long long bytes = 0;
  bool ok = false;
  double start = Now();
  if (mode == L"quickcmd" && argc >= 4) {
    nomadkit::Error err = nomadkit::proc::QuickCmd(nomadkit::sys::Narrow(argv[2]),
                                                   {nomadkit::sys::Narrow(argv[3])});
    ok = !err;
    if (!ok) std::fprintf(stderr, "%s\n", err.message().c_str());
    bytes = std::wcstoull(argv[3], nullptr, 10);
  } else if (mode == L"readfile") {
    ok = ReadWholeFile(argv[2], &bytes);
  }
  double seconds = Now() - start;

  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof pmc;
  GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
  std::printf("%.6f %llu %llu %llu\n", seconds, bytes,
              static_cast<unsigned long long>(pmc.PeakWorkingSetSize),
              static_cast<unsigned long long>(pmc.PeakPagefileUsage));
  return ok ? 0 : 1;
}
