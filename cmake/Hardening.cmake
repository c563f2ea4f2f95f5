# Compiler and linker hardening, as Debian builds its packages with
# (dpkg-buildflags with hardening=+all), for every target in the project; and, as an
# option, a build instrumented with AddressSanitizer and UBSan for the test suite.
#
# No optimisation level is set here: that stays with the build type.

if(WIN32)
    # Windows loads the program at a random address (ASLR, with a 64-bit range of
    # addresses) and keeps data pages from being executed (DEP) when the
    # executable says so; the linker marks it.
    add_link_options(LINKER:--dynamicbase LINKER:--nxcompat LINKER:--high-entropy-va)
else()
    include(CheckPIESupported)

    # Position-independent executables, so the program loads at a random address.
    # Qt is built with reduced relocations and puts -fPIC on everything that uses it;
    # that code links into a PIE just as well.
    check_pie_supported(OUTPUT_VARIABLE quarzikPieOutput LANGUAGES CXX)
    if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
        message(FATAL_ERROR "The compiler cannot link position-independent executables:\n${quarzikPieOutput}")
    endif()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    # With link-time optimisation the code is made anew at the link, for the PIE, where
    # GCC would reach Qt's data and functions directly instead of through the GOT as
    # -fPIC code does; Qt, linked with its own references bound to itself, would then
    # see two addresses for one of its objects or functions and crash as it starts.
    # Said at the link, where that code is made (without it, a no-op).
    add_link_options(-mno-direct-extern-access)
endif()

add_compile_options(
    -fstack-protector-strong
    -fcf-protection
    -Wformat
    -Werror=format-security
)
if(WIN32)
    # mingw-w64 keeps the stack protector's run-time (and the checked string
    # functions) in libssp, which the compiler driver adds when it links with this.
    add_link_options(-fstack-protector-strong)
else()
    # (On Windows the compiler already probes each new stack page in order.)
    add_compile_options(-fstack-clash-protection)
endif()

# Fortified libc calls work only when the compiler optimises, and glibc warns
# (an error under QUARZIK_WERROR) when asked for them without. Whether this build
# optimises is the build type's business, so the definition is made by a header
# that sees the compiler's own __OPTIMIZE__ rather than by guessing from flags here.
# (Quoted: the path may hold a space.) A target with precompiled headers reads it as
# the first of those instead (quarzik_precompile_headers).
set(QUARZIK_FORTIFY_HEADER ${CMAKE_CURRENT_LIST_DIR}/Fortify.h)
set(QUARZIK_FORTIFY_OPTION "SHELL:-include \"${QUARZIK_FORTIFY_HEADER}\"")
add_compile_options(${QUARZIK_FORTIFY_OPTION})

# quarzik_precompile_headers(TARGET HEADER...): the headers most of TARGET's files
# include, parsed once for it instead of once a file; they come first in every file.
# GCC takes a precompiled header only when it is the first file a compilation reads,
# so the fortification header, which must come before any system header, becomes
# the first of them rather than a file read ahead of them. (A precompiled header
# that cannot be used is an error, not a silent slow build: -Winvalid-pch, -Werror.)
function(quarzik_precompile_headers target)
    get_target_property(options ${target} COMPILE_OPTIONS)
    list(REMOVE_ITEM options "${QUARZIK_FORTIFY_OPTION}")
    set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${options}")
    target_precompile_headers(${target} PRIVATE "${QUARZIK_FORTIFY_HEADER}" ${ARGN})
endfunction()
# quarzik_without_precompiled_headers(SOURCE...): files of such a target that must not
# see its headers; they read the fortification header as every other file does.
# Called where the target is made.
function(quarzik_without_precompiled_headers)
    set_source_files_properties(${ARGN} PROPERTIES
        SKIP_PRECOMPILE_HEADERS ON COMPILE_OPTIONS "-include;${QUARZIK_FORTIFY_HEADER}")
endfunction()

# Full RELRO: the relocations, the GOT included, are resolved at start-up and made
# read-only before the program's code runs.
# An ELF matter, with no counterpart in a Windows executable.
if(NOT WIN32)
    add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()

option(QUARZIK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(QUARZIK_SANITIZE)
    # Undefined behaviour ends the program instead of being printed and passed
    # over, so that any report fails the test that caused it. A floating-point
    # value converted to an integer it does not fit is undefined too, but GCC's
    # "undefined" leaves that check out: it is named on its own.
    add_compile_options(
        -fsanitize=address,undefined,float-cast-overflow
        -fno-sanitize-recover=undefined,float-cast-overflow
        -fno-omit-frame-pointer
    )
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)

    # The sanitizers' settings for this project, built into every program and
    # module made from here on; why each is needed is told in the source.
    add_library(quarzik_sanitizer_options OBJECT ${CMAKE_CURRENT_LIST_DIR}/SanitizerOptions.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LibrariesStayLoaded.cpp)
    link_libraries(quarzik_sanitizer_options)
endif()
