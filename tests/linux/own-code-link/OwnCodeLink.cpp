// A handler's division by zero, as own-code-link.sh builds it: exit status 0 when it
// comes back as the message, which needs the handler set apart as the program's own
// code and unwound from the faulting instruction, and the C library is not.
#include "HandlerCode.h"
#include "ProcessorFault.h"

#include <cstdio>
#include <cstdlib>

namespace {

volatile double zero = 0.0;

} // namespace

int main()
{
    InstallFaultTranslation();
    const auto error = RunHandlerCode([] {
        volatile double quotient = 1.0 / zero;
        (void)quotient;
    });
    const bool libraryOwn = InOwnCode(reinterpret_cast<const void*>(&std::abort));
    std::printf("handler: %s; the C library's code %s\n", error.value_or("(no error)").c_str(),
                libraryOwn ? "counts as the program's own" : "does not count");
    return error == "Floating point division by zero" && !libraryOwn ? EXIT_SUCCESS : EXIT_FAILURE;
}
