// ECHOARGS.EXE: a small Windows program for the program-start tests. It
// appends its own path and then its argument vector, as its C runtime gave
// it back, to the file named by ECHO_ARGS_LOG (each entry ended by a NUL,
// so empty arguments and blanks show); then it exits with ECHO_ARGS_EXIT,
// or dies of an access violation when ECHO_ARGS_CRASH is set.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (const char* log = std::getenv("ECHO_ARGS_LOG")) {
    if (FILE* f = std::fopen(log, "ab")) {
      char self[MAX_PATH] = "";
      GetModuleFileNameA(nullptr, self, sizeof self);
      std::fwrite(self, 1, std::strlen(self) + 1, f);
      for (int i = 0; i < argc; ++i)
        std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, f);
      std::fclose(f);
    }
  }
  if (std::getenv("ECHO_ARGS_CRASH") != nullptr) {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  }
  const char* code = std::getenv("ECHO_ARGS_EXIT");
  return code != nullptr ? std::atoi(code) : 0;
}
