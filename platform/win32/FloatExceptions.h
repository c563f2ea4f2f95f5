// Windows' exception codes for floating-point traps on x64: the x87 reports each of
// its exceptions with a code of its own (EXCEPTION_FLT_*), SSE reports any of its
// exceptions with one of two codes that the Windows headers of every compiler do not
// all name. Only an x87 code says the x87's saved state is about this trap.
#pragma once

#include <windows.h>

namespace FloatException {
inline constexpr DWORD SseMultipleFaults = 0xC00002B4; // STATUS_FLOAT_MULTIPLE_FAULTS
inline constexpr DWORD SseMultipleTraps = 0xC00002B5;  // STATUS_FLOAT_MULTIPLE_TRAPS
} // namespace FloatException

inline bool IsX87FloatException(DWORD code)
{
    switch (code) {
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
        return true;
    default:
        return false;
    }
}

inline bool IsSseFloatException(DWORD code)
{
    return code == FloatException::SseMultipleFaults || code == FloatException::SseMultipleTraps;
}
