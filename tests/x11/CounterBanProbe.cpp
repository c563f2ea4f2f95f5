// Tells the scenarios whether this machine really faults a forbidden counter read:
// exit code 0 when it does; 1, with the reason on the output, when it does not.
// Forbidding the counter is left to the preloaded library; this only asks.
#include "CounterBan.h"

#include <cstdio>

int main()
{
    if (CounterBanEnforced())
        return 0;
    std::puts(CounterBanNotEnforced);
    return 1;
}
