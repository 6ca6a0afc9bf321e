// The program the stack guard's tests run.
//   stack_guard_probe guard      prints the guard as main and as a static
//                                constructor saw it, in hex: "<main> <ctor>"
//   stack_guard_probe smash TEXT copies TEXT into an 8-byte local array, prints
//                                its length and "returned" once back in main
#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" std::uintptr_t __stack_chk_guard;

namespace {

// Static constructors run after the loader's TLS callbacks and before main.
const std::uintptr_t kGuardAtConstruction = __stack_chk_guard;

__attribute__((noinline)) void Copy(const char* text) {
  char buf[8];
  std::strcpy(buf, text);
  std::printf("%zu\n", std::strlen(buf));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "guard") == 0) {
    std::printf("%llx %llx\n", static_cast<unsigned long long>(__stack_chk_guard),
                static_cast<unsigned long long>(kGuardAtConstruction));
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "smash") == 0) {
    Copy(argv[2]);
    std::printf("returned\n");
    return 0;
  }
  return 2;
}
