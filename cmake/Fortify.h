// Included ahead of every source file (see Hardening.cmake): asks glibc for its
// checked variants of memcpy, sprintf and the like whenever the compiler optimises,
// which the checks need. A definition from the command line (as Debian's package
// build passes) is left as it is. Under AddressSanitizer the checked variants would
// bypass its interceptors and hide overflows from it, so there it stays off.
#if defined(__OPTIMIZE__) && !defined(_FORTIFY_SOURCE) && !defined(__SANITIZE_ADDRESS__)
#define _FORTIFY_SOURCE 2
#endif
