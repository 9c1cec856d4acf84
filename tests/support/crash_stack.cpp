#include "support/crash_stack.h"
#include <csignal>
#include <cstdio>
#include <cstring>
#include <execinfo.h>
#include <initializer_list>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
char g_pid[16];

void onFatalSignal(int sig)
{
    char head[64];
    const int n = std::snprintf(head, sizeof head, "\n*** fatal signal %d: the stacks of process %s ***\n", sig, g_pid);
    if (n > 0)
        (void)!write(STDERR_FILENO, head, size_t(n));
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
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction a;
        std::memset(&a, 0, sizeof a);
        a.sa_handler = onFatalSignal;
        a.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(sig, &a, nullptr);
    }
}
