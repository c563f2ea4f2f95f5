// Windows' exception codes for floating-point traps on x64: one per exception
// (EXCEPTION_FLT_*), and two for SSE's exceptions that the Windows headers of every
// compiler do not all name. The code does not say which unit trapped: Wine reports
// an SSE trap of 64-bit code with the one-per-exception codes too.
#pragma once

#include <windows.h>

namespace FloatException {
inline constexpr DWORD SseMultipleFaults = 0xC00002B4; // STATUS_FLOAT_MULTIPLE_FAULTS
inline constexpr DWORD SseMultipleTraps = 0xC00002B5;  // STATUS_FLOAT_MULTIPLE_TRAPS
} // namespace FloatException

inline bool IsFloatTrap(DWORD code)
{
    switch (code) {
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case FloatException::SseMultipleFaults:
    case FloatException::SseMultipleTraps:
        return true;
    default:
        return false;
    }
}
