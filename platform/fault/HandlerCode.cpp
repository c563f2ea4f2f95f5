#include "HandlerCode.h"

#include "FloatingPoint.h"
#include "ProcessorFault.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

// What an exception of no known type was, as its type reads in the source: the
// C++ run-time knows the type of the exception being handled.
std::string ExceptionOfUnknownType()
{
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!type)
        return "Unknown exception";
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
    return std::string("Exception of type ") + (status == 0 && readable ? readable.get() : type->name());
}

} // namespace

// Kept visible to the linker's check also where link-time optimisation would make it
// local.
[[gnu::externally_visible]] std::optional<std::string> RunHandlerCode(const std::function<void()>& handler)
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
    } catch (...) {
        // Whatever was thrown, it must not unwind into the toolkit or a window
        // procedure, which were not built to pass it on.
        return ExceptionOfUnknownType();
    }
}
