// bench_log rate FILE THREADS ENTRIES
//   Configures the logger over FILE and sends ENTRIES info entries, spread
//   over THREADS threads; prints "<seconds> <entries>".
// bench_log fatal FILE MAPPING
//   Configures the logger over FILE with a hook that does nothing, stores the
//   performance counter in the shared memory named MAPPING and sends a fatal
//   entry, which ends the process.
// bench_log exit MAPPING
//   The baseline for "fatal": stores the counter the same way and ends the
//   process at once, as the logger does after writing a fatal line.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "nomadkit/logging/logger.h"
#include "nomadkit/sys/wide.h"

namespace {

using nomadkit::logging::EventHook;
using nomadkit::logging::GlobalLogger;
using nomadkit::logging::LogEvent;
using nomadkit::logging::LogLevel;

class NoopHook : public EventHook {
 public:
  void Run(LogEvent&, LogLevel, std::string_view) override {}
};

bool Configure(const wchar_t* file) {
  auto [logger, err] = nomadkit::logging::Configure("info", nomadkit::sys::Narrow(file),
                                                    std::make_shared<NoopHook>());
  if (err) std::fprintf(stderr, "Configure: %s\n", err.message().c_str());
  return !err;
}

// The shared memory the parent reads the counter from after the exit.
volatile LONGLONG* OpenStamp(const wchar_t* name) {
  HANDLE m = OpenFileMappingW(FILE_MAP_WRITE, FALSE, name);
  if (m == nullptr) return nullptr;
  return static_cast<volatile LONGLONG*>(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, sizeof(LONGLONG)));
}

void Stamp(volatile LONGLONG* at) {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  *at = t.QuadPart;
}

double Now() {
  LARGE_INTEGER t, f;
  QueryPerformanceCounter(&t);
  QueryPerformanceFrequency(&f);
  return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  std::wstring mode = argv[1];
  if (mode == L"rate" && argc >= 5) {
    if (!Configure(argv[2])) return 1;
    const int threads = std::max(1, static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
    const long entries = std::wcstol(argv[4], nullptr, 10);
    double start = Now();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
      long mine = entries / threads + (t < entries % threads ? 1 : 0);
      pool.emplace_back([mine] {
        for (long i = 0; i < mine; ++i) {
          GlobalLogger().begin(LogLevel::kInfo).send("Benchmark entry of an ordinary length...");
        }
      });
    }
    for (auto& th : pool) th.join();
    std::printf("%.6f %ld\n", Now() - start, entries);
    return 0;
  }
  if (mode == L"fatal" && argc >= 4) {
    if (!Configure(argv[2])) return 3;
    volatile LONGLONG* at = OpenStamp(argv[3]);
    if (at == nullptr) return 4;
    LogEvent e = GlobalLogger().begin(LogLevel::kFatal);
    Stamp(at);
    e.send("Benchmark fatal entry");
    return 5;  // not reached: a fatal entry ends the process with status 1
  }
  if (mode == L"exit") {
    volatile LONGLONG* at = OpenStamp(argv[2]);
    if (at == nullptr) return 4;
    Stamp(at);
    std::_Exit(1);
  }
  return 2;
}
