# The scenarios a harness script offers, asked of the script itself when CMake
# configures (`SCRIPT --list`, one name a line), so that each becomes a test of its
# own; a change of the script configures again. The harness's modules live in the
# source tree, so neither the listing nor the directory's tests write Python bytecode
# there: every test of the calling directory runs with PYTHONDONTWRITEBYTECODE.
#     quarzik_list_scenarios(OUTPUT-VARIABLE PYTHON SCRIPT)
function(quarzik_list_scenarios output python script)
    execute_process(
        COMMAND ${python} -B ${script} --list
        OUTPUT_VARIABLE scenarios
        RESULT_VARIABLE result
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Cannot list the scenarios of ${script} with ${python}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
    # Once the directory has added its tests.
    cmake_language(DEFER DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} CALL quarzik_no_bytecode_in_tests)
    string(REPLACE "\n" ";" scenarios "${scenarios}")
    set(${output} "${scenarios}" PARENT_SCOPE)
endfunction()

# Every test of the current directory runs without writing Python bytecode.
function(quarzik_no_bytecode_in_tests)
    get_property(tests DIRECTORY PROPERTY TESTS)
    if(tests)
        set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
    endif()
endfunction()
