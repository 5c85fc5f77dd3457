/*
 * Installs one handler for six fatal signals, running on a static alternate stack. The handler
 * records the signal details in a CrashContext and passes them to the registered handler. It then
 * re-raises the signal with the default action, so the process ends as it would have without the
 * handler. The text builder and the dump writer format numbers into fixed buffers and use plain
 * file-descriptor writes, so they can be used inside that handler. Nothing is caught until
 * InstallFatalSignalHandler has run.
 */
#include "platform/crash/fatal_signals.h"

#include <atomic>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {

namespace {

FatalSignalHandler installedHandler = nullptr;
// Set by the first signal to arrive. Any later fatal signal, on any thread, then exits at once
// instead of entering the handler again.
std::atomic<bool> handling {false};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
// A static 64 KiB stack, so the handler still has room to run when the thread's own stack has
// overflowed.
alignas(16) char alternateStack[64 * 1024];

// Restores the default action and unblocks the signal, which is blocked while its own handler
// runs, then raises it so the exit status shows the signal. _exit with 128 plus the number is
// reached only if the raise returns; for SIGSEGV (11) that gives 139.
void EndProcess(int signalNumber)
{
    // Let the default action end the process with the same signal; never resume.
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(signalNumber, &defaultAction, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signalNumber);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signalNumber);
    _exit(128 + signalNumber);
}

void OnFatalSignal(int signalNumber, siginfo_t *info, void *context)
{
    if (handling.exchange(true)) _exit(128 + signalNumber);
    CrashContext crash;
    crash.signalNumber = signalNumber;
    // info may be null; the code and address then stay 0 and null.
    crash.signalCode = info ? info->si_code : 0;
    crash.faultAddress = info ? info->si_addr : nullptr;
    crash.context = static_cast<const ucontext_t *>(context);
    if (installedHandler) installedHandler(crash);
    EndProcess(signalNumber);
}

const char *SignalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGABRT: return "SIGABRT (abort)";
    case SIGTRAP: return "SIGTRAP (trap)";
    default: return "signal";
    }
}

// Copies in 4 KiB chunks until end of file, a read error or a short write. A path that cannot be
// opened writes nothing.
void CopyFile(const char *path, int fd)
{
    const int source = open(path, O_RDONLY | O_CLOEXEC);
    if (source < 0) return;
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(source, chunk, sizeof chunk);
        if (got <= 0) break;
        if (write(fd, chunk, static_cast<size_t>(got)) != got) break;
    }
    close(source);
}

} // namespace

// Text beyond the 511 characters that fit is dropped, and the buffer always stays terminated.
SignalSafeText &SignalSafeText::Append(const char *text)
{
    while (*text && length_ + 1 < sizeof buffer_) buffer_[length_++] = *text++;
    buffer_[length_] = '\0';
    return *this;
}

SignalSafeText &SignalSafeText::AppendHex(std::uint64_t value)
{
    char digits[17];
    int count = 0;
    // Digits come out lowest first and are copied back in reverse. The do-while writes "0" for
    // zero, and 17 slots cover the 16 hex digits of a 64-bit value.
    do {
        digits[count++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    while (count > 0 && length_ + 1 < sizeof buffer_) buffer_[length_++] = digits[--count];
    buffer_[length_] = '\0';
    return *this;
}

SignalSafeText &SignalSafeText::AppendDecimal(std::int64_t value)
{
    if (value < 0) {
        Append("-");
        value = -value;
    }
    char digits[21];
    int count = 0;
    auto magnitude = static_cast<std::uint64_t>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0 && length_ + 1 < sizeof buffer_) buffer_[length_++] = digits[--count];
    buffer_[length_] = '\0';
    return *this;
}

void SignalSafeText::WriteTo(int fd) const
{
    // The result is ignored, so a short or failed write loses part of the dump.
    [[maybe_unused]] const ssize_t written = write(fd, buffer_, length_);
}

void InstallFatalSignalHandler(FatalSignalHandler handler)
{
    installedHandler = handler;
    // backtrace() loads its unwinder on first use; do that now, outside any handler.
    void *warmUp[1];
    backtrace(warmUp, 1);

    stack_t stack {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    // The alternate stack is registered for the calling thread only; on other threads SA_ONSTACK
    // has no stack to switch to.
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = &OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // An empty mask blocks only the signal being handled. A different fatal signal can therefore
    // interrupt the handler, and the handling flag then ends the process.
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kFatalSignals) sigaction(signalNumber, &action, nullptr);
}

void GetLegacyRegisters(const CrashContext &crash, std::uint32_t out[4])
{
    out[0] = out[1] = out[2] = out[3] = 0;
    if (!crash.context) return;
#if defined(__x86_64__)
    // Each register is cut to its low 32 bits; on other architectures all four stay zero.
    const greg_t *registers = crash.context->uc_mcontext.gregs;
    out[0] = static_cast<std::uint32_t>(registers[REG_RAX]);
    out[1] = static_cast<std::uint32_t>(registers[REG_RBX]);
    out[2] = static_cast<std::uint32_t>(registers[REG_RCX]);
    out[3] = static_cast<std::uint32_t>(registers[REG_RDX]);
#endif
}

void WriteCrashDump(int fd, const CrashContext &crash)
{
    SignalSafeText header;
    header.Append("Docuvio Pro crash dump\nsignal: ").AppendDecimal(crash.signalNumber).Append(" ")
        .Append(SignalName(crash.signalNumber)).Append("\ncode: ").AppendDecimal(crash.signalCode)
        .Append("\nfault address: 0x").AppendHex(reinterpret_cast<std::uintptr_t>(crash.faultAddress))
        .Append("\nprocess: ").AppendDecimal(getpid()).Append("\n\nregisters:\n");
    header.WriteTo(fd);

#if defined(__x86_64__)
    // Registers are listed only on x86-64, and only when a context came with the signal.
    if (crash.context) {
        static const struct {
            const char *name;
            int index;
        } kRegisters[] = {
            {"rax", REG_RAX}, {"rbx", REG_RBX}, {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI},
            {"rdi", REG_RDI}, {"rbp", REG_RBP}, {"rsp", REG_RSP}, {"r8", REG_R8}, {"r9", REG_R9},
            {"r10", REG_R10}, {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13}, {"r14", REG_R14},
            {"r15", REG_R15}, {"rip", REG_RIP}, {"eflags", REG_EFL},
        };
        for (const auto &entry : kRegisters) {
            SignalSafeText line;
            line.Append("  ").Append(entry.name).Append(" 0x")
                .AppendHex(static_cast<std::uint64_t>(crash.context->uc_mcontext.gregs[entry.index])).Append("\n");
            line.WriteTo(fd);
        }
    }
#endif

    SignalSafeText traceHeader;
    traceHeader.Append("\nstack trace:\n");
    traceHeader.WriteTo(fd);
    void *frames[64];
    // At most 64 frames are captured. backtrace_symbols_fd writes straight to fd without
    // allocating memory.
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);

    SignalSafeText modulesHeader;
    modulesHeader.Append("\nloaded modules:\n");
    modulesHeader.WriteTo(fd);
    // The memory map lists every mapped file with its address range, so the trace addresses can be
    // matched to libraries.
    CopyFile("/proc/self/maps", fd);
}

} // namespace Platform
