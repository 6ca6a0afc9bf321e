// bench_writer BYTES: writes BYTES bytes of text to standard output in 64 KiB
// writes, then ends.
#include <windows.h>

#include <cwchar>
#include <vector>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  unsigned long long left = std::wcstoull(argv[1], nullptr, 10);
  std::vector<char> chunk(64 * 1024);
  for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = (i % 64 == 63) ? '\n' : 'a' + i % 26;
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  while (left > 0) {
    DWORD want = left < chunk.size() ? static_cast<DWORD>(left) : static_cast<DWORD>(chunk.size());
    DWORD done = 0;
    if (!WriteFile(out, chunk.data(), want, &done, nullptr) || done == 0) return 1;
    left -= done;
  }
  return 0;
}
