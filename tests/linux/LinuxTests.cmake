# Linux's part of the test executables: what needs ptrace, signals, prctl or Qt.
# Included from tests/CMakeLists.txt, so that the tests are discovered where their
# executables are made.
set(linux ${CMAKE_CURRENT_LIST_DIR})
find_package(Qt6 REQUIRED COMPONENTS Test)
# The flood test's private API (below): up to Qt 6.9 its target comes with the Gui
# package; since 6.10 each private module is a package of its own, found by name.
# Its warning that a private module ties the build to this Qt is known: only the
# test links it.
if(Qt6_VERSION VERSION_GREATER_EQUAL 6.10)
    set(QT_NO_PRIVATE_MODULE_WARNING ON)
    find_package(Qt6 REQUIRED COMPONENTS GuiPrivate)
endif()

# The tests that need the kernel to enforce the counter ban (a gtest filter). They run
# in the emulated machine (../emulated), which enforces it on every host, and are
# left out here.
set(QUARZIK_COUNTER_BAN_TESTS "CounterBan.*:ErrorBox.ForbiddenCounterReadIsAPrivilegedInstruction")

target_sources(measure_tests PRIVATE ${linux}/DivisionCountTest.cpp)
target_include_directories(measure_tests PRIVATE ${linux})
quarzik_discover_gtests(measure_tests)

target_sources(platform_tests PRIVATE
    ${linux}/ChildEnding.cpp
    ${linux}/CounterBanTest.cpp
    ${linux}/DecimalSeparatorTest.cpp
    ${linux}/DisplayStartTest.cpp
    ${linux}/FaultDeathTest.cpp
    ${linux}/RuntimeDirectoryTest.cpp
    ${linux}/StartupFailureTest.cpp
    ${linux}/TerminationSignalsTest.cpp
)
target_include_directories(platform_tests PRIVATE ${linux})
quarzik_discover_gtests(platform_tests TEST_FILTER "-${QUARZIK_COUNTER_BAN_TESTS}")

# The main window on Qt's offscreen platform.
target_sources(window_tests PRIVATE
    ${linux}/WindowTestMain.cpp
    ${linux}/ControlText.cpp
    ${linux}/QtWindowSupport.cpp
    ${linux}/AccessibilityTest.cpp
    ${linux}/ActivationTest.cpp
    ${linux}/ErrorBoxTest.cpp
    ${linux}/KeyboardTest.cpp
    ${linux}/LayoutTest.cpp
    ${linux}/SeparatorAtStartTest.cpp
    ${linux}/TerminationTest.cpp
)
target_include_directories(window_tests PRIVATE ${linux})
# The toolkit's headers join GoogleTest's, precompiled (../CMakeLists.txt).
target_precompile_headers(platform_tests PRIVATE <QApplication> <QWidget>)
target_precompile_headers(window_tests PRIVATE <QApplication> <QPushButton> <QTest> <QWidget>)
# The flood test's clicks are queued where the display's input goes, through Qt's
# window-system interface, which only its private API offers.
target_link_libraries(window_tests PRIVATE Qt6::Test Qt6::GuiPrivate)
# The decimal-comma test runs only in its own run below, where it cannot skip.
quarzik_discover_gtests(window_tests
    TEST_FILTER "-DecimalComma.*:${QUARZIK_COUNTER_BAN_TESTS}"
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)

# The German locale generated for the decimal-comma tests, here and in ../x11: Qt
# knows its conventions without it, but only with it does the C library, which the
# toolkit switches to the user's locale as on a real German desktop, write a comma.
set(QUARZIK_DECIMAL_COMMA_LOCALES ${CMAKE_CURRENT_BINARY_DIR}/locales)
add_test(NAME decimal_comma_locale COMMAND ${linux}/decimal-comma-locale.sh ${QUARZIK_DECIMAL_COMMA_LOCALES})
set_tests_properties(decimal_comma_locale PROPERTIES FIXTURES_SETUP decimal_comma_locale)

# The window tests' decimal-comma case, where the user's locale has one.
add_test(NAME window_tests_decimal_comma COMMAND window_tests --gtest_filter=DecimalComma.*)
set_tests_properties(window_tests_decimal_comma PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=de_DE.UTF-8;LOCPATH=${QUARZIK_DECIMAL_COMMA_LOCALES}"
    FIXTURES_REQUIRED decimal_comma_locale
    FAIL_REGULAR_EXPRESSION "SKIPPED")

# The window tests' division by zero once more, with the thread stopped at each of
# its signals by strace.
add_test(NAME window_tests_fault_after_a_stop COMMAND ${linux}/fault-after-a-stop.sh $<TARGET_FILE:window_tests>)
set_tests_properties(window_tests_fault_after_a_stop PROPERTIES SKIP_RETURN_CODE 77)

# The own-code link as others build the program (link-time optimisation, a packager's
# flags, a path with a comma), in a small project of its own that the test builds;
# once, as it does not depend on this build's settings.
if(NOT QUARZIK_SANITIZE)
    add_test(NAME own_code_link
        COMMAND ${linux}/own-code-link.sh ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/own-code-link)
    set_tests_properties(own_code_link PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
endif()
