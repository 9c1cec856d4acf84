#pragma once
// A test program that crashes, or is ended by a signal from outside (ctest's time-out, a parent's
// SIGTERM, a Ctrl-C), prints every thread's stack to its error output before it dies, headed by
// the signal and the test case that was running, so that an end seen once on a loaded machine (or
// on CI, where only the output is kept) says where. The signal is raised again afterwards: the
// program ends as it would have without the handler.

// Installs the handler for the fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) and for
// those that end a program from outside (SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGALRM, SIGXCPU,
// SIGPIPE), and follows the test cases as they start and end. With KV_TEST_TIME_LIMIT_S set (the
// build sets it a little below ctest's time-out of a case, whose SIGKILL leaves no trace), the
// program ends itself by SIGALRM once that many seconds have passed, with the stacks.
void printStackOnCrash();
