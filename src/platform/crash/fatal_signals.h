// Fatal-signal handling: the stand-in for an unhandled-exception filter. Everything here
// runs inside a signal handler and uses async-signal-safe calls only.
#pragma once

#include <cstdint>
#include <signal.h>
#include <ucontext.h>

namespace Platform {

struct CrashContext {
    int signalNumber = 0;
    int signalCode = 0;
    const void *faultAddress = nullptr;
    const ucontext_t *context = nullptr;
};

// Called once on the failing thread; when it returns the process ends with the signal.
using FatalSignalHandler = void (*)(const CrashContext &crash);

// Installs handler for SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT and SIGTRAP, on an
// alternate stack so that a stack overflow is caught too. A second fatal signal while the
// handler runs ends the process at once.
void InstallFatalSignalHandler(FatalSignalHandler handler);

// Writes a readable dump to fd: the signal, the fault address, every register, a stack
// trace of the failing thread and the loaded modules (/proc/self/maps).
void WriteCrashDump(int fd, const CrashContext &crash);

// The low 32 bits of the accumulator, base, count and data registers (rax, rbx, rcx,
// rdx on x86-64); zeros where the processor has no such registers.
void GetLegacyRegisters(const CrashContext &crash, std::uint32_t out[4]);

// Small async-signal-safe text helpers for handlers.
class SignalSafeText {
public:
    SignalSafeText &Append(const char *text);
    SignalSafeText &AppendHex(std::uint64_t value);
    SignalSafeText &AppendDecimal(std::int64_t value);
    const char *Data() const { return buffer_; }
    unsigned Length() const { return length_; }
    void WriteTo(int fd) const;

private:
    char buffer_[512] = {};
    unsigned length_ = 0;
};

} // namespace Platform
