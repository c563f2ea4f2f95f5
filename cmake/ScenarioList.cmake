# The scenarios a harness script offers, asked of the script itself when CMake
# configures (`SCRIPT --list`, one name a line), so that each becomes a test of its
# own; a change of the script configures again.
#     quarzik_list_scenarios(OUTPUT-VARIABLE PYTHON SCRIPT)
function(quarzik_list_scenarios output python script)
    execute_process(
        COMMAND ${python} ${script} --list
        OUTPUT_VARIABLE scenarios
        RESULT_VARIABLE result
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Cannot list the scenarios of ${script} with ${python}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
    string(REPLACE "\n" ";" scenarios "${scenarios}")
    set(${output} "${scenarios}" PARENT_SCOPE)
endfunction()
