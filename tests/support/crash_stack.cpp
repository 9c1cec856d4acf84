#include "support/crash_stack.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
char g_pid[16];
// ctest ends a test that overruns its time-out with SIGKILL, which leaves no trace: a program
// told its time limit (KV_TEST_TIME_LIMIT_S, which the build sets a little below ctest's time-out)
// ends itself at the limit by SIGALRM, with the stacks.
int g_timeLimitS = 0;
// The test case running now ("Suite.Name"), empty between cases; read by the handler, which may
// run on any thread, so it is written before it counts (the length last).
char g_case[512];
volatile sig_atomic_t g_caseLength = 0;

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGALRM, SIGXCPU, SIGPIPE};

const char* signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    case SIGALRM: return "SIGALRM";
    case SIGXCPU: return "SIGXCPU";
    case SIGPIPE: return "SIGPIPE";
    default: return "?";
    }
}

class CaseTracker : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        g_caseLength = 0;
        const int n = std::snprintf(g_case, sizeof g_case, "%s.%s", info.test_suite_name(), info.name());
        g_caseLength = std::clamp(n, 0, int(sizeof g_case) - 1);
    }
    void OnTestEnd(const ::testing::TestInfo&) override { g_caseLength = 0; }
};

void onSignal(int sig)
{
    const bool crash = std::find(std::begin(kCrashSignals), std::end(kCrashSignals), sig) != std::end(kCrashSignals);
    char head[700];
    const int length = g_caseLength;
    char limit[96] = "";
    if (sig == SIGALRM && g_timeLimitS > 0)
        std::snprintf(limit, sizeof limit, ": the test's time limit of %d s is up", g_timeLimitS);
    const int n = std::snprintf(head, sizeof head, "\n*** %s signal %d (%s%s) in %s%.*s: the stacks of process %s ***\n",
                                crash ? "fatal" : "ending", sig, signalName(sig), limit, length > 0 ? "the test case " : "no test case",
                                length, g_case, g_pid);
    if (n > 0)
        (void)!write(STDERR_FILENO, head, size_t(std::min<int>(n, int(sizeof head) - 1)));
    // gdb names every frame of every thread; without it, this thread's return addresses.
    bool shown = false;
    if (const pid_t child = fork(); child == 0) {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execlp("gdb", "gdb", "-batch", "-nx", "-p", g_pid, "-ex", "thread apply all bt", static_cast<char*>(nullptr));
        _exit(127);
    } else if (child > 0) {
        int status = 0;
        waitpid(child, &status, 0);
        shown = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (!shown) {
        void* frames[64];
        backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    }
    // Ended by the same signal, as without the handler (the handler was reset on entry).
    signal(sig, SIG_DFL);
    raise(sig);
}
} // namespace

void printStackOnCrash()
{
    std::snprintf(g_pid, sizeof g_pid, "%d", int(getpid()));
    // Where the kernel lets only a parent trace, the gdb started here may still look in.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    backtrace(nullptr, 0); // loads what backtrace needs now, not inside the handler
    ::testing::UnitTest::GetInstance()->listeners().Append(new CaseTracker);
    auto install = [](int sig) {
        struct sigaction a;
        std::memset(&a, 0, sizeof a);
        a.sa_handler = onSignal;
        a.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(sig, &a, nullptr);
    };
    for (int sig : kCrashSignals)
        install(sig);
    for (int sig : kEndingSignals)
        install(sig);
    if (const char* limit = std::getenv("KV_TEST_TIME_LIMIT_S")) {
        g_timeLimitS = std::atoi(limit);
        if (g_timeLimitS > 0)
            alarm(unsigned(g_timeLimitS));
    }
}
