#include "HandlerGuard.h"

#include "FloatingPoint.h"
#include "ProcessorFault.h"

std::optional<std::string> RunHandlerCode(const std::function<void()>& handler)
{
    FpuScope program(FpuScope::Program);
    try {
        handler();
        FpuScope::RaisePending();
        return std::nullopt;
    } catch (const ProcessorFault& fault) {
        // The fault hook ran with the system's idea of the floating-point state and
        // left by throwing; neither it nor the system put ours back.
        RecoverFromFault();
        FpuScope::ResetProgramSettings();
        return fault.what();
    } catch (const std::exception& error) {
        return error.what();
    }
}
