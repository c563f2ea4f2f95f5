# The Windows build's part of the test executables. Cross-built on Linux, they run in
# Wine: GoogleTest is compiled from Debian's sources with the cross compiler, CTest
# starts every test program through run-in-wine.sh, and the scenarios of the built
# quarzik.exe (CMakeLists.txt beside this file) drive it on a virtual X server.
# Built on Windows itself, they run directly with an installed GoogleTest.
# Included from tests/CMakeLists.txt after the executables are defined.

target_include_directories(measure_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_sources(platform_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ChildEnding.cpp)
target_sources(platform_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FloatExceptionsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/X87StackTest.cpp)
target_sources(window_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/WindowTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ControlText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingChangeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Win32LayoutTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Win32WindowSupport.cpp)

if(NOT CMAKE_CROSSCOMPILING)
    find_package(GTest REQUIRED)
    foreach(executable IN ITEMS measure_tests platform_tests window_tests)
        quarzik_discover_gtests(${executable})
    endforeach()
    return()
endif()

set(QUARZIK_GOOGLETEST_SOURCE /usr/src/googletest/googletest CACHE PATH
    "GoogleTest's sources, compiled along with the tests of the Windows build")
if(NOT EXISTS ${QUARZIK_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources at ${QUARZIK_GOOGLETEST_SOURCE} (Debian package googletest)")
endif()

# With its own warnings and without our -Werror: its code is not ours to fix. On
# Windows it uses the system's threads.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
get_directory_property(quarzikCompileOptions COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
add_subdirectory(${QUARZIK_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
quarzik_not_own_code(gtest gtest_main)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${quarzikCompileOptions}")
if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
endif()

# Without Wine (a release in the making may lack it for a while) the build is whole,
# and its tests cannot run here: one test stands for them and fails, naming what is
# missing; the rest of the build and its tests are not held up.
find_program(quarzikWineProgram wine NO_CACHE)
if(NOT quarzikWineProgram)
    set(quarzikNoWine "No Wine on this machine (Debian packages wine, wine64 and fonts-wine: group wine-tests of scripts/packages.txt): the Windows build's tests cannot run here")
    message(WARNING "${quarzikNoWine}")
    add_test(NAME wine_missing COMMAND ${CMAKE_COMMAND} -E echo "${quarzikNoWine}")
    set_tests_properties(wine_missing PROPERTIES WILL_FAIL TRUE)
    return()
endif()

# The Wine prefix, made once per build tree at build time: creating it takes longer
# than CTest waits for a test list.
set(QUARZIK_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine/prefix)
add_custom_command(OUTPUT ${QUARZIK_WINE_PREFIX}/.quarzik-prefix-ready
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine-prefix.sh ${QUARZIK_WINE_PREFIX}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/wine-prefix.sh ${CMAKE_CURRENT_LIST_DIR}/settings.reg
    COMMENT "Preparing the Wine prefix for the tests")
add_custom_target(wine_prefix ALL DEPENDS ${QUARZIK_WINE_PREFIX}/.quarzik-prefix-ready)

# Each run of the window tests gets an X server of its own (see run-in-wine.sh).
set(quarzikWine ${CMAKE_CURRENT_LIST_DIR}/run-in-wine.sh --prefix ${QUARZIK_WINE_PREFIX})
foreach(executable IN ITEMS measure_tests platform_tests window_tests)
    set_target_properties(${executable} PROPERTIES
        CROSSCOMPILING_EMULATOR "${quarzikWine};--display-for;window_tests")
    # Listing the tests means starting Wine: done when the tests run, not at every build.
    quarzik_discover_gtests(${executable} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endforeach()

# The layout at other densities, each in a prefix that gives the screen that many
# pixels per inch, as Windows' display settings do; and at densities no screen has,
# a mistake in the setting, where the design stays as it is at 96.
foreach(density IN ITEMS 120 144 1 9999)
    add_test(NAME window_tests_layout_at_${density}_dpi
        COMMAND ${quarzikWine} --display-for window_tests --log-pixels ${density}
                $<TARGET_FILE:window_tests> --gtest_filter=Win32Layout.ScaledByTheWindowFontsOwnLines)
    set_tests_properties(window_tests_layout_at_${density}_dpi PROPERTIES FAIL_REGULAR_EXPRESSION "SKIPPED")
endforeach()

add_subdirectory(wine)
