// Start-up time: from process start to the first painted main window, for the program and,
// as the reference, for a bare toolkit window of the same size, each started afresh several
// times. Runs on the display it is given (offscreen when there is none).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

namespace {

using Clock = std::chrono::steady_clock;

// The reference: a plain window that reports its first paint the way the program does.
class BareWindow final : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor(235, 235, 235));
        if (!reported_) {
            reported_ = true;
            std::fputs("first paint\n", stderr);
            std::fflush(stderr);
        }
    }

private:
    bool reported_ = false;
};

int RunBare(int argc, char **argv)
{
    QApplication application(argc, argv);
    BareWindow window;
    window.resize(1000, 600);
    window.show();
    return application.exec();
}

// Starts argv, waits for "first paint" on its error output and ends it; milliseconds, or a
// negative value when it never painted.
double TimeToFirstPaint(const std::vector<std::string> &command)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::vector<char *> args;
        for (const std::string &part : command) args.push_back(const_cast<char *>(part.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string seen;
    char chunk[512];
    double elapsed = -1;
    for (;;) {
        const ssize_t got = read(pipeEnds[0], chunk, sizeof chunk);
        if (got <= 0) break;
        seen.append(chunk, static_cast<std::size_t>(got));
        if (seen.find("first paint") != std::string::npos) {
            elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
    }
    kill(child, SIGTERM);
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    return elapsed;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) return RunBare(argc, argv);

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_LOGGING_RULES", "docuvio.trace.debug=true", 1);
    QTemporaryDir folders;
    setenv("XDG_STATE_HOME", (folders.path() + "/state").toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (folders.path() + "/config").toUtf8().constData(), 1);

    std::vector<double> program, bare;
    for (int run = 0; run < runs; ++run) {
        program.push_back(TimeToFirstPaint({DOCUVIO_PROGRAM_PATH}));
        bare.push_back(TimeToFirstPaint({argv[0], "--bare"}));
    }
    if (std::count(program.begin(), program.end(), -1.0) > 0) {
        std::fprintf(stderr, "the program never painted its main window\n");
        return 1;
    }
    const double programMedian = Median(program), bareMedian = Median(bare);
    std::printf("runs: %d\n", runs);
    std::printf("startup_to_first_paint_ms: %.1f\n", programMedian);
    std::printf("bare_window_first_paint_ms: %.1f\n", bareMedian);
    std::printf("startup_vs_bare: %.2fx\n", programMedian / bareMedian);
    return 0;
}
