# How the program is compiled and linked, for every target of the project that
# includes this: the language, the warnings, faults as exceptions, the hardening,
# and on Windows the self-contained release. The program's build includes it, and so
# does the Wine benchmark's (bench/wine), which times the program's loop and must
# build it exactly as the program is built. Included after project().

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    message(FATAL_ERROR "Quarzik reads the x86 time-stamp counter and builds only for x86-64")
endif()

option(QUARZIK_WERROR "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra -Wpedantic)
if(QUARZIK_WERROR)
    add_compile_options(-Werror)
endif()

# Processor faults in our own code (a forbidden counter read, a floating-point trap)
# are turned into C++ exceptions by a signal handler (on Windows a vectored
# exception handler); the faulting instructions must
# therefore be covered by the unwind tables.
add_compile_options(-fnon-call-exceptions)
# Only that code may be unwound from a fault: the linker sets it apart from the
# run-times linked with it, and a fault is translated only there. The script goes
# to the compiler driver's own -T, one argument whatever the path holds (-Wl, would
# split it at a comma).
set(QUARZIK_OWN_CODE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/OwnCode.ld)
add_link_options("SHELL:-T \"${QUARZIK_OWN_CODE_SCRIPT}\"")

# With link-time optimisation the linker knows the own code only as the final
# compilation's output, which holds whatever was compiled for it (OwnCode.ld): code
# the project compiles that is not built to be unwound from a fault (GoogleTest, from
# its sources for Windows) is compiled for the linker as usual, by this.
function(quarzik_not_own_code)
    set_target_properties(${ARGN} PROPERTIES INTERPROCEDURAL_OPTIMIZATION OFF)
    foreach(target IN LISTS ARGN)
        target_compile_options(${target} PRIVATE -fno-lto)
    endforeach()
endfunction()

# Every program linked with the script is linked again when it changes: at the end
# of the top directory, when all the programs are known.
function(quarzik_relink_on_own_code_script directory)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
            set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${QUARZIK_OWN_CODE_SCRIPT})
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        quarzik_relink_on_own_code_script(${subdirectory})
    endforeach()
endfunction()
cmake_language(DEFER CALL quarzik_relink_on_own_code_script ${CMAKE_CURRENT_SOURCE_DIR})

include(${CMAKE_CURRENT_LIST_DIR}/Hardening.cmake)

if(WIN32)
    # One self-contained executable: the C++ and threads run-times linked in, so
    # it imports nothing but the system's own DLLs.
    add_link_options(-static)
    # The program is measured as it ships; -O2 rather than CMake's -O3 for it.
    string(REPLACE "-O3" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
    # Shipped without its symbol table, which only a debugger would read.
    add_link_options($<$<CONFIG:Release>:-s>)
    # The header states the oldest Windows the program is made and tested for,
    # Windows 10 (everything it imports is there since Vista); older systems refuse
    # to start it rather than fail later. No link time in the header, so that the
    # same sources give the same bytes.
    add_link_options(
        -Wl,--major-os-version,10,--minor-os-version,0
        -Wl,--major-subsystem-version,10,--minor-subsystem-version,0
        -Wl,--no-insert-timestamp)
endif()
