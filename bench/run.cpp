// bench_run: runs every benchmark under one roof and prints the figures side
// by side. Each figure comes from separate processes started one after the
// other, the two sides of a comparison alternating, so that both meet the
// same load on the machine.
//
//   bench_run --quayshell EXE --info NOMADINFO_JSON --work DIR [--reps N] [--mb N]
//             [--collect-reps N] [--log-entries N] [--log-reps N] [--fatal-reps N]
//             [--only launcher|collect|logging|launcher-console]...
//
// The other bench programs are taken from this program's own folder. DIR
// must be an empty or missing folder; everything is written below it.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Options {
  std::wstring quayshell;
  std::wstring info;  // the nomadinfo.json of the launcher's root folder
  std::wstring work;
  int reps = 40;
  int mb = 200;
  int collect_reps = 3;
  long log_entries = 100000;
  int log_reps = 3;
  int fatal_reps = 15;
};

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "bench_run: %s\n", what.c_str());
  std::fflush(stderr);
  std::exit(1);
}

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                      nullptr);
  return s;
}

LONGLONG Counter() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

double Seconds(LONGLONG ticks) {
  static const double freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  return static_cast<double>(ticks) / freq;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Min(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

std::wstring Quote(const std::wstring& s) { return L"\"" + s + L"\""; }

std::wstring OwnFolder() {
  wchar_t buf[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
  std::wstring self(buf, n);
  return self.substr(0, self.find_last_of(L'\\'));
}

void MakeDirs(const std::wstring& path) {
  for (size_t i = 3; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == L'\\') CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
  }
}

void WriteText(const std::wstring& path, const std::string& text) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) Die("cannot write " + Utf8(path));
  DWORD n = 0;
  WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
  CloseHandle(h);
}

std::string ReadText(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string out;
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
  CloseHandle(h);
  return out;
}

void Copy(const std::wstring& from, const std::wstring& to) {
  if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) Die("cannot copy " + Utf8(from));
}

// An inheritable handle for a child's standard stream: the null device, or a
// file created afresh.
HANDLE OpenForChild(const std::wstring& path, bool write) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE h = CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                         path == L"NUL" ? OPEN_EXISTING : CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) Die("cannot open " + Utf8(path));
  return h;
}

struct Run {
  DWORD code = 0;
  double seconds = 0;   // from just before CreateProcessW until the handle signals
  LONGLONG ended = 0;   // the counter when the handle signalled
};

// Starts program with the command line and startup information given, and
// times it from just before CreateProcessW until its handle signals.
Run StartAndWait(const std::wstring& program, std::wstring line, BOOL inherit, STARTUPINFOW& si,
                 const std::wstring& cwd) {
  PROCESS_INFORMATION pi{};
  Run r;
  LONGLONG start = Counter();
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, inherit, 0, nullptr,
                      cwd.empty() ? nullptr : cwd.c_str(), &si, &pi)) {
    Die("cannot start " + Utf8(program) + " (error " + std::to_string(GetLastError()) + ")");
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  r.ended = Counter();
  r.seconds = Seconds(r.ended - start);
  GetExitCodeProcess(pi.hProcess, &r.code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return r;
}

// Starts program and waits for it, its output to out (or the null device).
Run Start(const std::wstring& program, const std::wstring& args, const std::wstring& cwd,
          HANDLE out = nullptr) {
  static HANDLE null_in = OpenForChild(L"NUL", false);
  static HANDLE null_out = OpenForChild(L"NUL", true);
  static HANDLE err = [] {
    HANDLE dup = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_ERROR_HANDLE), GetCurrentProcess(),
                         &dup, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
      return null_out;
    }
    return dup;
  }();
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = null_in;
  si.hStdOutput = out != nullptr ? out : null_out;
  si.hStdError = err;
  return StartAndWait(program, Quote(program) + (args.empty() ? L"" : L" " + args), TRUE, si, cwd);
}

void Row(const char* what, const std::string& a, const std::string& b, const std::string& ratio) {
  std::printf("  %-30s %-26s %-26s %s\n", what, a.c_str(), b.c_str(), ratio.c_str());
}

std::string Fmt(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// Starts program on this program's console, as from a terminal: no standard
// handles handed over and none inherited, so the child takes its console's;
// waits for it.
Run StartOnConsole(const std::wstring& program, const std::wstring& cwd) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  return StartAndWait(program, Quote(program), FALSE, si, cwd);
}

// This program on a console of its own, which the programs it starts share:
// a terminal's console, whatever window it has (under Wine none is ever
// visible). The standard handles this program was given stay as they were,
// so that its report goes where it went.
void TakeAConsole() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE),
               err = GetStdHandle(STD_ERROR_HANDLE);
  FreeConsole();
  if (!AllocConsole()) Die("AllocConsole failed (error " + std::to_string(GetLastError()) + ")");
  SetStdHandle(STD_INPUT_HANDLE, in);
  SetStdHandle(STD_OUTPUT_HANDLE, out);
  SetStdHandle(STD_ERROR_HANDLE, err);
}

// How the sides of the launcher benchmark are started.
enum class Handles {
  kRedirected,     // standard input from NUL, output and error to files
  kSharedConsole,  // on this program's console, which they then share with it
};

// 1 and 4. A full launcher run against the minimal program, both starting
// the same shell stand-in that ends at once.
void LauncherOverhead(const Options& o, const std::wstring& bin, Handles how) {
  const std::wstring root = o.work + L"\\root";
  MakeDirs(root + L"\\app\\git\\bin");
  Copy(o.quayshell, root + L"\\quayshell.exe");
  Copy(bin + L"\\bench_direct.exe", root + L"\\bench_direct.exe");
  Copy(bin + L"\\bench_shell.exe", root + L"\\app\\git\\bin\\bash.exe");
  Copy(o.info, root + L"\\nomadinfo.json");
  WriteText(root + L"\\app\\start.sh", "#!/bin/bash\n");
  Copy(bin + L"\\bench_direct_shell32.exe", root + L"\\bench_direct_shell32.exe");
  const std::wstring sides[3] = {root + L"\\quayshell.exe", root + L"\\bench_direct.exe",
                                 root + L"\\bench_direct_shell32.exe"};
  const bool console = how == Handles::kSharedConsole;
  if (console) TakeAConsole();
  auto start = [&](const std::wstring& program) {
    return console ? StartOnConsole(program, o.work) : Start(program, L"", o.work);
  };

  // The first runs create log, data and the sample; afterwards the root
  // folder is ready, as on a user's second start.
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) {
      Run r = start(sides[k]);
      if (r.code != 0) {
        Die(Utf8(sides[k]) + " ended with status " + std::to_string(r.code) + "; the log:\n" +
            ReadText(root + L"\\log\\quayshell.log"));
      }
    }
  }

  // Each round runs every side once, starting with another side each time,
  // so that none always follows the same one.
  std::vector<double> t[3];
  for (int i = 0; i < o.reps; ++i) {
    for (int k = 0; k < 3; ++k) {
      int side = (i + k) % 3;
      t[side].push_back(start(sides[side]).seconds);
    }
  }
  const double target = console ? 1.10 : 1.05;
  auto verdict = [target](double ratio) {
    return Fmt("%.2f", ratio) + Fmt(ratio <= target ? "  (target <= %.2f: met)" : "  (target <= %.2f: NOT met)",
                                    target);
  };
  double ma = Median(t[0]), mb = Median(t[1]), mc = Median(t[2]);
  if (console) {
    DWORD ids[4];
    std::printf("4. Launcher overhead on a console another process shares: a full run against the\n"
                "   minimal start-and-wait, wall time (%d runs each, interleaved; both started\n"
                "   without handles on this program's console, made by AllocConsole, %lu process(es)\n"
                "   on it between runs; shell stand-in ends at once; ready root folder)\n",
                o.reps, GetConsoleProcessList(ids, 4));
  } else {
    std::printf("1. Launcher overhead: a full run against the minimal start-and-wait, wall time\n");
    std::printf("   (%d runs each, interleaved; standard handles redirected; shell stand-in ends\n"
                "   at once; ready root folder)\n",
                o.reps);
  }
  Row("", "A: quayshell.exe", "B: bench_direct.exe", "A/B");
  Row("median", Fmt("%.1f ms", ma * 1e3), Fmt("%.1f ms", mb * 1e3), Fmt("%.2f", ma / mb));
  Row("min", Fmt("%.1f ms", Min(t[0]) * 1e3), Fmt("%.1f ms", Min(t[1]) * 1e3),
      Fmt("%.2f", Min(t[0]) / Min(t[1])));
  Row("max", Fmt("%.1f ms", Max(t[0]) * 1e3), Fmt("%.1f ms", Max(t[1]) * 1e3), "");
  Row("launcher's own part (median)", Fmt("%.1f ms", (ma - mb) * 1e3), "", "");
  // Each round's two runs follow each other closely: the median of their
  // ratios is the figure least moved by other work on the machine, and the
  // one the target is about.
  std::vector<double> paired;
  for (size_t i = 0; i < t[0].size(); ++i) paired.push_back(t[0][i] / t[1][i]);
  Row("median of each round's A/B", "", "", verdict(Median(paired)));
  std::printf("   The minimal program again, importing shell32.dll (which the launcher avoids):\n");
  Row("", "C: bench_direct_shell32", "B: bench_direct.exe", "C/B");
  Row("median", Fmt("%.1f ms", mc * 1e3), Fmt("%.1f ms", mb * 1e3), Fmt("%.2f", mc / mb));
  Row("min", Fmt("%.1f ms", Min(t[2]) * 1e3), Fmt("%.1f ms", Min(t[1]) * 1e3),
      Fmt("%.2f", Min(t[2]) / Min(t[1])));
  Row("the import's cost (C-B median)", Fmt("%.1f ms", (mc - mb) * 1e3), "", "");
  std::printf("\n");
}

struct Collected {
  double seconds = 0;
  unsigned long long bytes = 0, peak_ws = 0, peak_pf = 0;
};

Collected Collect(const std::wstring& bin, const std::wstring& work, const std::wstring& args) {
  const std::wstring out_path = work + L"\\collect.out";
  HANDLE out = OpenForChild(out_path, true);
  Run r = Start(bin + L"\\bench_collect.exe", args, work, out);
  CloseHandle(out);
  std::string text = ReadText(out_path);
  if (r.code != 0) Die("bench_collect " + Utf8(args) + " failed: " + text);
  Collected c;
  if (std::sscanf(text.c_str(), "%lf %llu %llu %llu", &c.seconds, &c.bytes, &c.peak_ws, &c.peak_pf) != 4) {
    Die("bench_collect printed: " + text);
  }
  return c;
}

// 2. QuickCmd collecting a child's output against reading a file.
void CollectOutput(const Options& o, const std::wstring& bin) {
  const unsigned long long bytes = static_cast<unsigned long long>(o.mb) * 1000 * 1000;
  const std::wstring data = o.work + L"\\output.bin";
  const std::wstring writer = bin + L"\\bench_writer.exe";
  {
    HANDLE out = OpenForChild(data, true);
    Run r = Start(writer, std::to_wstring(bytes), o.work, out);
    CloseHandle(out);
    if (r.code != 0) Die("bench_writer failed");
  }
  std::vector<Collected> qa, rb;
  for (int i = 0; i < o.collect_reps; ++i) {
    qa.push_back(Collect(bin, o.work, L"quickcmd " + Quote(writer) + L" " + std::to_wstring(bytes)));
    rb.push_back(Collect(bin, o.work, L"readfile " + Quote(data)));
  }
  DeleteFileW(data.c_str());
  auto med = [](const std::vector<Collected>& v, auto field) {
    std::vector<double> x;
    for (const Collected& c : v) x.push_back(static_cast<double>(c.*field));
    return Median(x);
  };
  double ta = med(qa, &Collected::seconds), tb = med(rb, &Collected::seconds);
  double mbps_a = bytes / ta / 1e6, mbps_b = bytes / tb / 1e6;
  double wa = med(qa, &Collected::peak_ws), wb = med(rb, &Collected::peak_ws);
  double pa = med(qa, &Collected::peak_pf), pb = med(rb, &Collected::peak_pf);
  std::printf("2. Collecting %d MB: QuickCmd from a child's standard output against ReadFile of a file\n",
              o.mb);
  std::printf("   (%d runs each, medians; both append 64 KiB reads to one string; QuickCmd's time\n"
              "    includes starting the writer)\n", o.collect_reps);
  Row("", "A: QuickCmd", "B: ReadFile", "A/B");
  Row("time", Fmt("%.2f s", ta), Fmt("%.2f s", tb), Fmt("%.2f", ta / tb));
  Row("throughput", Fmt("%.0f MB/s", mbps_a), Fmt("%.0f MB/s", mbps_b), Fmt("%.2f", mbps_a / mbps_b));
  Row("peak working set", Fmt("%.0f MB", wa / 1e6), Fmt("%.0f MB", wb / 1e6), Fmt("%.2f", wa / wb));
  Row("peak pagefile usage", Fmt("%.0f MB", pa / 1e6), Fmt("%.0f MB", pb / 1e6), Fmt("%.2f", pa / pb));
  std::printf("   (Wine fills PeakPagefileUsage with the private memory at the moment of the query,\n"
              "    taken after the collected text is freed; the working set's peak is the true one)\n");
  std::printf("\n");
}

// 3. Logging: entries per second with one and four threads; a fatal entry
// from send to process exit.
void Logging(const Options& o, const std::wstring& bin) {
  const std::wstring logbench = bin + L"\\bench_log.exe";
  std::vector<double> rate[2];
  const int threads[2] = {1, 4};
  for (int i = 0; i < o.log_reps; ++i) {
    for (int k = 0; k < 2; ++k) {
      std::wstring dir = o.work + L"\\log-rate-" + std::to_wstring(i) + L"-" + std::to_wstring(threads[k]);
      std::wstring out_path = o.work + L"\\log-rate.out";
      HANDLE out = OpenForChild(out_path, true);
      Run r = Start(logbench, L"rate " + Quote(dir + L"\\log\\quayshell.log") + L" " +
                                  std::to_wstring(threads[k]) + L" " + std::to_wstring(o.log_entries),
                    o.work, out);
      CloseHandle(out);
      std::string text = ReadText(out_path);
      double seconds = 0;
      long entries = 0;
      if (r.code != 0 || std::sscanf(text.c_str(), "%lf %ld", &seconds, &entries) != 2) {
        Die("bench_log rate failed: " + text);
      }
      // Every entry must have reached the file as one line.
      std::string log = ReadText(dir + L"\\log\\quayshell.log");
      long lines = static_cast<long>(std::count(log.begin(), log.end(), '\n'));
      if (lines != entries) {
        Die("the log file holds " + std::to_string(lines) + " lines for " + std::to_string(entries) +
            " entries");
      }
      rate[k].push_back(entries / seconds);
    }
  }

  // The counter lands in shared memory, so the child pays nothing for it.
  std::wstring name = L"Local\\qs-bench-stamp-" + std::to_wstring(GetCurrentProcessId());
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      sizeof(LONGLONG), name.c_str());
  if (mapping == nullptr) Die("CreateFileMappingW failed");
  auto* stamp = static_cast<volatile LONGLONG*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  std::vector<double> fatal, bare;
  const std::wstring fatal_log = o.work + L"\\log-fatal\\log\\quayshell.log";
  for (int i = 0; i < o.fatal_reps; ++i) {
    for (int k = 0; k < 2; ++k) {
      bool is_fatal = (k == 0) == (i % 2 == 0);
      *stamp = 0;
      Run r = is_fatal ? Start(logbench, L"fatal " + Quote(fatal_log) + L" " + name, o.work)
                       : Start(logbench, L"exit " + name, o.work);
      if (r.code != 1 || *stamp == 0) {
        Die(std::string("bench_log ") + (is_fatal ? "fatal" : "exit") + " ended with status " +
            std::to_string(r.code));
      }
      (is_fatal ? fatal : bare).push_back(Seconds(r.ended - *stamp));
    }
  }
  std::string log = ReadText(fatal_log);
  long fatal_lines = 0;
  for (size_t at = 0; (at = log.find("Benchmark fatal entry", at)) != std::string::npos; ++at) ++fatal_lines;
  if (fatal_lines != o.fatal_reps) {
    Die("the fatal log holds " + std::to_string(fatal_lines) + " fatal lines for " +
        std::to_string(o.fatal_reps) + " runs");
  }

  std::printf("3. Logging to the file (Configure, then begin(info).send)\n");
  std::printf("   (%ld entries a run, %d runs each, medians; every line checked in the file)\n",
              o.log_entries, o.log_reps);
  Row("", "A: 1 thread", "B: 4 threads", "B/A");
  Row("entries per second", Fmt("%.0f", Median(rate[0])), Fmt("%.0f", Median(rate[1])),
      Fmt("%.2f", Median(rate[1]) / Median(rate[0])));
  std::printf("   Fatal entry, from just before send until the parent sees the process end\n");
  std::printf("   (%d runs each, alternating; B stores the same timestamp and calls _Exit at once)\n",
              o.fatal_reps);
  Row("", "A: fatal send -> exit", "B: bare _Exit", "A/B");
  Row("median", Fmt("%.2f ms", Median(fatal) * 1e3), Fmt("%.2f ms", Median(bare) * 1e3),
      Fmt("%.2f", Median(fatal) / Median(bare)));
  Row("min", Fmt("%.2f ms", Min(fatal) * 1e3), Fmt("%.2f ms", Min(bare) * 1e3), "");
  Row("max", Fmt("%.2f ms", Max(fatal) * 1e3), Fmt("%.2f ms", Max(bare) * 1e3), "");
  std::printf("\n");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Options o;
  std::vector<std::wstring> only;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::wstring k = argv[i], v = argv[i + 1];
    if (k == L"--quayshell") o.quayshell = v;
    else if (k == L"--info") o.info = v;
    else if (k == L"--work") o.work = v;
    else if (k == L"--reps") o.reps = std::max(1, _wtoi(v.c_str()));
    else if (k == L"--mb") o.mb = std::max(1, _wtoi(v.c_str()));
    else if (k == L"--collect-reps") o.collect_reps = std::max(1, _wtoi(v.c_str()));
    else if (k == L"--log-entries") o.log_entries = std::max(1, _wtoi(v.c_str()));
    else if (k == L"--log-reps") o.log_reps = std::max(1, _wtoi(v.c_str()));
    else if (k == L"--fatal-reps") o.fatal_reps = std::max(1, _wtoi(v.c_str()));
    else if (k == L"--only") only.push_back(v);
    else Die("unknown option " + Utf8(k));
  }
  if (o.quayshell.empty() || o.info.empty() || o.work.empty()) {
    Die("usage: bench_run --quayshell EXE --info NOMADINFO_JSON --work DIR [...]");
  }
  MakeDirs(o.work);
  const std::wstring bin = OwnFolder();
  auto want = [&](const wchar_t* part) {
    return only.empty() || std::find(only.begin(), only.end(), part) != only.end();
  };
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (want(L"launcher")) LauncherOverhead(o, bin, Handles::kRedirected);
  if (want(L"collect")) CollectOutput(o, bin);
  if (want(L"logging")) Logging(o, bin);
  // Last: it leaves this program on a console of its own.
  if (want(L"launcher-console")) LauncherOverhead(o, bin, Handles::kSharedConsole);
  return 0;
}
