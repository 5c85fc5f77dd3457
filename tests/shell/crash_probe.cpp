// Installs the crash handler and then fails in the way the first argument names.
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "shell/diagnostics/crash_handler.h"

// A real invalid access; the undefined-behaviour checker must not stop it first.
__attribute__((noinline, no_sanitize("undefined"))) void WriteThroughNull()
{
    volatile int *nowhere = nullptr;
    *nowhere = 42;
}

int main(int argc, char **argv)
{
    Zivi::InstallExceptionFilter(1);
    const char *how = argc > 1 ? argv[1] : "null";
    if (std::strcmp(how, "abort") == 0) std::abort();
    if (std::strcmp(how, "overflow") == 0) {
        // Unbounded recursion: only a handler on its own stack can report it.
        struct Recurse {
            static int Down(volatile int depth)
            {
                volatile char pad[4096];
                pad[0] = static_cast<char>(depth);
                return Down(depth + 1) + pad[0];
            }
        };
        return Recurse::Down(0);
    }
    WriteThroughNull();
    return 0;
}
