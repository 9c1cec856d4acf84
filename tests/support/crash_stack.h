#pragma once
// A test program that crashes prints every thread's stack to its error output before it dies, so
// that a crash seen once on a loaded machine (or on CI, where only the output is kept) says where.

// Installs the handler for the fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT).
void printStackOnCrash();
