# The millisecond tick on its own: the program's platform layer links it, and so do
# the benchmarks, which need nothing else of the platform (no toolkit, no window).
# Its system part lives with the rest of that system's code, in linux/ or win32/ as
# TickCount.cpp; it is listed here rather than in that folder's CMakeLists.txt, so
# that this file alone builds the tick (bench/wine takes it without the rest of the
# platform).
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
