// Processor faults raised by the program's own code become C++ exceptions: a
// forbidden counter read, an undefined instruction, a floating-point trap. Memory
// faults, and faults anywhere else, keep their usual fatal outcome; only a forbidden
// counter read by the C library or the toolkit, which just want the time, is done
// for them.
#pragma once

#include <csignal>
#include <exception>

class ProcessorFault : public std::exception {
public:
    explicit ProcessorFault(const char* message) : message_(message) {}
    const char* what() const noexcept override { return message_; }

private:
    const char* message_;
};

// The message a fault in the program's code is reported with, or nullptr when the
// fault is not one to translate. `instruction` points at the faulting instruction.
const char* FaultMessage(int signal, int code, const unsigned char* instruction);

// Installs the handlers for SIGSEGV, SIGILL and SIGFPE.
void InstallFaultTranslation();

// Leaving a signal handler by an exception leaves its signal blocked; this lifts it.
void UnblockFaultSignals();
