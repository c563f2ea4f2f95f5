// Linked into every program of the sanitized build beside SanitizerOptions.cpp: every
// library opened at run time, by the program or by a library in it (the toolkit opens
// its plugins and they the GL driver), stays loaded to the end, so that the leak
// check, which runs last, sees each library's data and knows its name. The program's
// dlopen answers the libraries' calls too: the linker exports it, as the sanitizer's
// run-time defines one, and the program is searched first.
//
// A library that is closed before then takes both along: a block it still holds in its
// own data is reported as a leak from an "<unknown module>", which no suppression can
// name. The toolkit's Wayland plugin (Qt 6.4) opens the GL driver to learn whether it
// may draw the window's frame, and closes it with the application object; the
// software driver holds a table of the processor's caches on an AMD Zen whose caches
// the hypervisor shows, so the report would come and go with the machine. Keeping the
// GL driver out instead would cost the window its frame on Wayland. RTLD_NODELETE is
// the C library's own way of keeping a library loaded; the toolkit opens its plugins
// so anyway. What a library loses is still reported, now under the library's name.

#include <dlfcn.h>

extern "C" __attribute__((visibility("default"), used))
void* dlopen(const char* file, int mode) noexcept
{
    // The next dlopen is the sanitizer's, which then calls the C library's.
    using Open = void* (*)(const char*, int);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
    return next(file, mode | RTLD_NODELETE);
}
