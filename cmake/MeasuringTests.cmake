# Which tests measure time, and what they may run beside. A measuring test judges a
# figure timed with this machine's counter (the clock rate, the work's process time)
# against the tests' own reference: it runs beside no other measuring test, whose
# spinning would take its cores, nor beside a heavy test, which keeps every core busy
# for minutes (a build of the project, the emulated machine); the heavy tests run
# beside each other and beside the rest. The measuring tests must hold on a machine
# busy with other programs all the same: the rule keeps the suite's own load out of
# their figures and leaves the rest of the suite in parallel.
# A resource lock keeps out every test holding one of the same names: a measuring test
# holds the measuring lock and every heavy test's, a heavy test only its own. Read at
# configure time and, for the tests GoogleTest lists, by CTest when it reads them.
set(QUARZIK_HEAVY_TESTS own_code_link release_reproducible counter_ban_emulated x11_packaged_with_lto)
# The measuring tests by name: unit tests as GoogleTest names them, the window
# scenarios of both systems and the calibrations in the emulated machine as their
# CTest tests are named.
set(QUARZIK_MEASURING_TESTS
    "^((MeasureClockRate|PlatformTick)\\.|FixedComputation\\.TakesAsLong|Readouts\\.ProcessTimeIs|((x11|wine)_)?(clock_rate|process_time)|steered_clock)")
set(quarzikMeasuringTestsFile ${CMAKE_CURRENT_LIST_FILE})

# quarzik_lock_named_tests(TEST...): the locks of those of the current directory's
# tests that measure or are heavy.
function(quarzik_lock_named_tests)
    foreach(test IN LISTS ARGN)
        # (No IN_LIST: CTest reads its files under the oldest policies.)
        list(FIND QUARZIK_HEAVY_TESTS "${test}" heavy)
        if(test MATCHES "${QUARZIK_MEASURING_TESTS}")
            set_tests_properties(${test} PROPERTIES RESOURCE_LOCK "measuring;${QUARZIK_HEAVY_TESTS}")
        elseif(heavy GREATER -1)
            set_tests_properties(${test} PROPERTIES RESOURCE_LOCK ${test})
        endif()
    endforeach()
endfunction()

# quarzik_lock_tests(): every test the current directory adds, locked by its name once
# the directory has added them.
function(quarzik_lock_tests)
    cmake_language(DEFER DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} CALL quarzik_lock_directory_tests)
endfunction()
function(quarzik_lock_directory_tests)
    get_property(tests DIRECTORY PROPERTY TESTS)
    quarzik_lock_named_tests(${tests})
endfunction()

# quarzik_discover_gtests(EXECUTABLE [gtest_discover_tests options]): its tests, each
# locked by its name once CTest has them.
function(quarzik_discover_gtests executable)
    gtest_discover_tests(${executable} ${ARGN} TEST_LIST ${executable}_TESTS)
    # After GoogleTest's own file, which defines the tests.
    set(locks ${CMAKE_CURRENT_BINARY_DIR}/${executable}_locks.cmake)
    file(WRITE ${locks} "include(\"${quarzikMeasuringTestsFile}\")\nquarzik_lock_named_tests(\${${executable}_TESTS})\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${locks})
endfunction()
