// Linked into every program of the sanitized build beside SanitizerOptions.cpp: every
// library a program opens at run time stays loaded to the end, so that the leak check,
// which runs last, sees each library's data and knows its name.
//
// A library that is closed before then takes both along. A block it still holds in its
// own data is reported as a leak from an "<unknown module>", which no suppression can
// name. The toolkit's Wayland plugin opens the GL driver as the window is shown and
// closes it with the application object. The software driver keeps a table of the
// processor's caches where the processor is an AMD Zen whose hypervisor shows its
// caches, so the report came and went with the machine. The C library's own way of
// keeping a library loaded is RTLD_NODELETE; the toolkit opens its plugins so anyway.
// Memory that a library leaks is still reported, now under the library's name.

#include <dlfcn.h>

extern "C" __attribute__((visibility("default"), used, no_sanitize_address))
void* dlopen(const char* file, int mode) noexcept
{
    // The next dlopen is the sanitizer's, which then calls the C library's.
    using Open = void* (*)(const char*, int);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
    return next(file, mode | RTLD_NODELETE);
}
