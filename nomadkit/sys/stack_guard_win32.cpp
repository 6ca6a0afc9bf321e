// The stack protector's runtime for the Windows programs: the guard value
// that -fstack-protector-strong places between a function's locals and its
// return address, and what happens when a function finds it overwritten.
//
// GCC's own runtime for MinGW (libssp) sets the guard in a constructor from
// CryptAcquireContextA and CryptGenRandom, which loads advapi32, crypt32,
// rsaenh and bcrypt into every start, before main could restrict where DLLs
// come from. This one needs nothing but KERNEL32, like the Microsoft
// compiler's runtime: the guard is mixed from the performance counter, the
// system time, the tick count, the process and thread ids and two addresses
// that address-space randomisation moves.
//
// It is set in a TLS callback, which the loader calls before the program's
// entry point and so before any function of the program or of its C and C++
// runtimes has stored the old value in a frame: a guard changed under a live
// frame would end that function as an overflow. This file is compiled without
// the stack protector, so that none of its functions carries a guard itself.
//
// The build links no libssp (the stack protector is a compile option only on
// Windows), so a program that lacks these two symbols fails to link rather
// than taking the crypto providers back silently.
#include <windows.h>

#include <cstdint>

extern "C" {

// Only a fallback for a program whose TLS callbacks never ran: the loader
// replaces it before the entry point. It holds a zero byte, like the guard
// values below, so that a string copy cannot write it back.
std::uintptr_t __stack_chk_guard = 0x2b992ddfa23200;

// A function found its guard overwritten: its frame, and perhaps its caller's,
// is no longer to be trusted. Nothing of the program runs again; the status is
// the one Windows gives an overrun stack buffer (0xC0000409).
[[noreturn]] void __stack_chk_fail() {
  TerminateProcess(GetCurrentProcess(), STATUS_STACK_BUFFER_OVERRUN);
  __builtin_trap();
}

}  // extern "C"

namespace {

// SplitMix64's finaliser: every input bit reaches every output bit.
std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

void NTAPI SetStackGuard(PVOID, DWORD reason, PVOID) {
  if (reason != DLL_PROCESS_ATTACH) return;
  std::uint64_t h = 0;
  auto add = [&h](std::uint64_t v) { h = Mix(h ^ v); };

  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  add(static_cast<std::uint64_t>(counter.QuadPart));
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  add((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
  add(GetTickCount64());
  add((static_cast<std::uint64_t>(GetCurrentProcessId()) << 32) | GetCurrentThreadId());
  add(reinterpret_cast<std::uintptr_t>(&counter));            // the stack
  add(reinterpret_cast<std::uintptr_t>(&__stack_chk_guard));  // the image
  add(__builtin_ia32_rdtsc());

  // The lowest byte zero: an overflow by a string function stops at it and
  // cannot write the guard back whole.
  std::uintptr_t guard = static_cast<std::uintptr_t>(h) & ~static_cast<std::uintptr_t>(0xff);
  if (guard == 0) guard = 0x2b992ddfa23200;
  __stack_chk_guard = guard;
}

}  // namespace

// The loader calls the entries between the runtime's .CRT$XLA and .CRT$XLZ
// markers in the order of their section names; .CRT$XLB comes before the C
// runtime's own callbacks.
extern "C" __attribute__((section(".CRT$XLB"), used)) const PIMAGE_TLS_CALLBACK nk_stack_guard_callback =
    SetStackGuard;
