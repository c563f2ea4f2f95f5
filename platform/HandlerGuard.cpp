#include "HandlerGuard.h"

#include "FloatingPoint.h"
#include "ProcessorFault.h"

std::optional<std::string> RunHandlerCode(const std::function<void()>& handler)
{
    ProgramFpuScope fpu;
    try {
        handler();
        ProgramFpuScope::RaisePending();
        return std::nullopt;
    } catch (const ProcessorFault& fault) {
        // The kernel ran the signal handler with fresh floating-point settings and
        // the fault's signal blocked; neither was undone when we left it by throwing.
        UnblockFaultSignals();
        ProgramFpuScope::Reset();
        return fault.what();
    } catch (const std::exception& error) {
        return error.what();
    }
}
