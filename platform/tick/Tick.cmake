# The millisecond tick on its own: the program's platform layer links it, and so do
# the benchmarks, which need nothing else of the platform (no toolkit, no window).
if(WIN32)
    set(quarzikTickSystem win32)
else()
    set(quarzikTickSystem linux)
endif()
add_library(tick STATIC
    ${CMAKE_CURRENT_LIST_DIR}/TickCount.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../${quarzikTickSystem}/TickCount.cpp
)
target_include_directories(tick PUBLIC ${CMAKE_CURRENT_LIST_DIR})
