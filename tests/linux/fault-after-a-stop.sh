#!/usr/bin/env bash
# A division by zero in a handler becomes its message also when the thread is stopped
# between the x87's trap and its signal, as a debugger or strace stops it: the signal's
# saved state then keeps only the low half of the raising instruction's address on
# some machines (seen on AMD under KVM), which the fault translation must complete.
#     fault-after-a-stop.sh WINDOW_TESTS
# Skips (77) where this system does not let strace trace a program.
set -euo pipefail
tests="$1"
if ! strace -qq -e trace=none -o /dev/null true 2>/dev/null; then
    echo "SKIPPED: strace cannot trace a program here"
    exit 77
fi
# Each signal stops the thread for strace, and only the signals do (--seccomp-bpf):
# stopped at every system call too, the thread lost the address far less often here.
# LeakSanitizer cannot run under a tracer.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" QT_QPA_PLATFORM=offscreen \
    exec strace --seccomp-bpf -f -qq -e trace=none -e signal=SIGFPE -o /dev/null \
    "$tests" --gtest_filter=ErrorBox.DivisionByZeroIsReportedAndTheProgramGoesOn
