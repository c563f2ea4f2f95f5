// Linked into every program of the sanitized build (see Hardening.cmake), so that
// the unit tests, the program as the X server tests start it, and any run by hand
// behave alike without a word of environment. ASAN_OPTIONS and UBSAN_OPTIONS, where
// set, change or add to these.
//
// LeakSanitizer runs with its defaults but for what three libraries keep until the
// process ends, each suppressed by its library's name: the one name the report gives,
// as a library built without frame pointers ends the stack it records. Fontconfig
// loads its configuration on first use and keeps it, and the fonts it has matched
// for a caller that keeps them too: a desktop's theme plugin makes a QFont as it
// starts (Qt 6.11), whose default font has fontconfig read its configuration; Qt's
// GTK theme starts GTK, whose text layout (Pango) has fontconfig match fonts in a
// thread of its own and keeps the results. And GTK, opening its display, asks the GL
// driver (Mesa's GLX) for its version, which keeps what it learnt for the display,
// never closed. On Wayland the toolkit's platform plugin leaves the Wayland client
// library's proxies allocated at exit. A leak in the
// program's own code is reported as ever: its stack names the program. What a
// library keeps in its own data counts as kept, not leaked, because every library
// stays loaded to the end (LibrariesStayLoaded.cpp).

extern "C" {

// The program turns processor faults into exceptions with its own SIGSEGV, SIGILL
// and SIGFPE handlers, and any other fault must end it by that signal just as in
// the plain build (the death tests see to it), so ASan keeps out of the three.
//
// While the time-stamp counter is forbidden, every clock read through the vDSO
// faults too. The program's handler does those reads for whoever asked, but not
// from inside itself, where the signal is blocked and a second fault kills the
// process; and that is where the exception for a forbidden read is allocated. ASan's
// allocator reads the clock when it first carves up memory for a size of block, to
// pace handing freed memory back to the system: it keeps freed memory instead.
__attribute__((visibility("default"), used, no_sanitize_address))
const char* __asan_default_options()
{
    return "handle_segv=0:handle_sigill=0:handle_sigfpe=0:allocator_release_to_os_interval_ms=-1";
}

__attribute__((visibility("default"), used, no_sanitize_address))
const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}

__attribute__((visibility("default"), used, no_sanitize_address))
const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libwayland-client.so\n";
}

} // extern "C"
