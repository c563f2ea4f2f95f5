#include "EventNesting.h"

namespace {

// The passes open now, this one included.
int openPasses = 0;

} // namespace

EventNestingLevel::EventNestingLevel()
    : depth_(++openPasses)
{
}

EventNestingLevel::~EventNestingLevel()
{
    --openPasses;
}
