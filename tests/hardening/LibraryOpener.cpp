// A library that opens another and closes it again, as the toolkit's plugin loader
// opens the GL driver and closes it: the calls are a library's, not the program's.
// Built without the sanitized build's own wrapper of dlopen, as the toolkit is.
#include <dlfcn.h>

extern "C" __attribute__((visibility("default"))) bool OpenAndClose(const char* file)
{
    void* library = dlopen(file, RTLD_NOW);
    return library != nullptr && dlclose(library) == 0;
}
