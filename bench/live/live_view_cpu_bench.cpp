// Process CPU of the whole program over ten seconds of live view of the test camera at
// 1920 x 1080, 30 frames per second, beside what a user would run instead in the same run:
// the same camera shown by a bare GStreamer pipeline in a process of its own (bare_camera_view:
// jpegdec ! videoconvert ! xvimagesink, or ximagesink when the X server has no XVideo).
//
// The program (build/bin/docuvio-pro) starts with DOCUVIO_TEST_CAMERA=1 and private HOME and
// XDG folders, with the renderer plug-in installed there by plvideor-register as a user's
// installation has it; its pane opens the test camera on the live page at start-up. The
// figure is taken once its log reports the 1920 x 1080 preview and two seconds have passed:
// utime + stime of /proc/PID/stat over ten seconds of wall time, as a percentage of one core.
// The X server's own work is in neither figure.
//
// Both processes make the test camera's frames themselves: videotestsrc and a JPEG encoder
// inside the process, which a real camera does in its own hardware. The camera alone into a
// fakesink (test_camera_encode_cpu_percent_1080p30) is measured too, and both figures are
// printed again with it subtracted.
//
// Without an X server (DISPLAY unset) the figures are skipped.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kMeasured = std::chrono::seconds(10);

// A child process with its own environment. Its standard error goes to a file, and so does
// its standard output unless it is to be read (WaitForLine).
class Child {
public:
    Child(const std::vector<std::string> &command, const std::vector<std::string> &environment,
        const fs::path &errors, bool readOutput = false)
    {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            const int error = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (error >= 0) dup2(error, STDERR_FILENO);
            dup2(readOutput || error < 0 ? out[1] : error, STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char *> argv, envp;
            for (const std::string &word : command)
                argv.push_back(const_cast<char *>(word.c_str()));
            for (const std::string &entry : environment)
                envp.push_back(const_cast<char *>(entry.c_str()));
            argv.push_back(nullptr);
            envp.push_back(nullptr);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(out[1]);
        out_ = out[0];
    }
    ~Child()
    {
        Stop();
        if (out_ >= 0) close(out_);
    }
    pid_t Pid() const { return pid_; }
    bool Running()
    {
        if (pid_ <= 0 || ended_) return false;
        ended_ = waitpid(pid_, nullptr, WNOHANG) != 0;
        return !ended_;
    }

    // True once the child printed the line, within the time given.
    bool WaitForLine(const std::string &wanted, std::chrono::seconds timeout, std::string *lines)
    {
        const auto deadline = Clock::now() + timeout;
        std::string pending;
        while (Clock::now() < deadline) {
            pollfd ready { out_, POLLIN, 0 };
            if (poll(&ready, 1, 100) <= 0) continue;
            char chunk[256];
            const ssize_t got = read(out_, chunk, sizeof chunk);
            if (got <= 0) return false;
            pending.append(chunk, std::size_t(got));
            std::size_t end;
            while ((end = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (lines) *lines += line + "\n";
                if (line == wanted) return true;
            }
        }
        return false;
    }

    // Asks the child to end, and ends it after five seconds.
    void Stop()
    {
        if (!Running()) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 50 && Running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (Running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            ended_ = true;
        }
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int out_ = -1;
};

// utime + stime of the process, in clock ticks; empty when it is gone.
std::optional<long long> CpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return std::nullopt;
    // The fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) utime = std::stoll(field);
        if (index == 15) {
            stime = std::stoll(field);
            return utime + stime;
        }
    }
    return std::nullopt;
}

// The child's CPU over the measured time, in percent of one core; negative when it ended.
double CpuPercent(Child &child)
{
    const auto before = CpuTicks(child.Pid());
    const auto start = Clock::now();
    std::this_thread::sleep_for(kMeasured);
    const auto after = CpuTicks(child.Pid());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!before || !after || !child.Running()) return -1;
    return 100.0 * double(*after - *before) / double(sysconf(_SC_CLK_TCK)) / seconds;
}

// The first "Preview Resolution:W X H" in the files under the folder, as "WxH".
std::string PreviewResolution(const fs::path &folder)
{
    std::error_code error;
    for (const auto &entry : fs::recursive_directory_iterator(folder, error)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path());
        std::string line;
        while (std::getline(file, line)) {
            const auto at = line.find("Preview Resolution:");
            if (at == std::string::npos) continue;
            int width = 0, height = 0;
            if (std::sscanf(line.c_str() + at, "Preview Resolution:%d X %d", &width, &height) == 2)
                return std::to_string(width) + "x" + std::to_string(height);
        }
    }
    return {};
}

void PrintPercent(const char *name, double percent)
{
    if (percent < 0)
        std::printf("%s: failed (the process ended)\n", name);
    else
        std::printf("%s: %.1f\n", name, percent);
}

} // namespace

int main()
{
    const char *names[] = { "live_cpu_percent_1080p30", "bare_pipeline_cpu_percent_1080p30",
        "test_camera_encode_cpu_percent_1080p30" };
    if (!std::getenv("DISPLAY")) {
        for (const char *name : names)
            std::printf("%s: skipped (DISPLAY is not set: no X server)\n", name);
        return 0;
    }

    char pattern[] = "/tmp/live-view-bench-XXXXXX";
    const fs::path work = mkdtemp(pattern);
    const fs::path runtime = work / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    // The environment of every child: this one's, with private folders and the test camera.
    std::vector<std::string> environment;
    const std::vector<std::string> replaced { "HOME=", "XDG_CONFIG_HOME=", "XDG_STATE_HOME=",
        "XDG_DATA_HOME=", "XDG_CACHE_HOME=", "XDG_RUNTIME_DIR=", "QT_QPA_PLATFORM=",
        "DOCUVIO_TEST_CAMERA=", "GST_REGISTRY=" };
    for (char **entry = ::environ; *entry; ++entry) {
        bool keep = true;
        for (const std::string &prefix : replaced)
            keep = keep && std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0;
        if (keep) environment.emplace_back(*entry);
    }
    for (const std::string &entry :
        { "HOME=" + work.string(), "XDG_CONFIG_HOME=" + (work / "config").string(),
            "XDG_STATE_HOME=" + (work / "state").string(),
            "XDG_DATA_HOME=" + (work / "data").string(),
            "XDG_CACHE_HOME=" + (work / "cache").string(), "XDG_RUNTIME_DIR=" + runtime.string(),
            std::string("DOCUVIO_TEST_CAMERA=1"),
            std::string("GST_REGISTRY=") + DOCUVIO_BENCH_GST_REGISTRY })
        environment.push_back(entry);

    // The renderer plug-in, installed for this private user.
    {
        Child registering({ DOCUVIO_RENDERER_REGISTER }, environment, work / "register.err");
        while (registering.Running())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    double live = -1;
    {
        Child program({ DOCUVIO_PROGRAM_PATH }, environment, work / "program.err");
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        std::string resolution;
        while (resolution.empty() && program.Running() && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            resolution = PreviewResolution(work / "state");
        }
        if (resolution.empty()) {
            std::fprintf(stderr, "the program did not open the test camera\n");
            fs::remove_all(work);
            return 1;
        }
        std::printf("live_resolution: %s\n", resolution.c_str());
        std::this_thread::sleep_for(std::chrono::seconds(2));
        live = CpuPercent(program);
    }

    std::string sink;
    double bare = -1;
    {
        Child view({ DOCUVIO_BARE_VIEW_PATH, "view" }, environment, work / "view.err", true);
        if (view.WaitForLine("playing", std::chrono::seconds(15), &sink)) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            bare = CpuPercent(view);
        }
    }
    double encode = -1;
    {
        Child camera({ DOCUVIO_BARE_VIEW_PATH, "encode" }, environment, work / "encode.err", true);
        if (camera.WaitForLine("playing", std::chrono::seconds(15), nullptr)) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            encode = CpuPercent(camera);
        }
    }
    fs::remove_all(work);

    const auto sinkName = sink.find("sink: ") == 0 ? sink.substr(6, sink.find('\n') - 6) : "none";
    std::printf("bare_pipeline_sink: %s\n", sinkName.c_str());
    PrintPercent(names[0], live);
    PrintPercent(names[1], bare);
    PrintPercent(names[2], encode);
    if (live >= 0 && bare > 0 && encode >= 0) {
        std::printf("live_cpu_percent_1080p30_less_encoding: %.1f\n", live - encode);
        std::printf("bare_pipeline_cpu_percent_1080p30_less_encoding: %.1f\n", bare - encode);
        std::printf("live_vs_bare_pipeline: %.2f\n", live / bare);
        if (bare > encode)
            std::printf(
                "live_vs_bare_pipeline_less_encoding: %.2f\n", (live - encode) / (bare - encode));
    }
    return live >= 0 && bare >= 0 && encode >= 0 ? 0 : 1;
}
