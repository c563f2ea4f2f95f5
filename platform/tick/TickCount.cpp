#include "TickCount.h"

namespace {

constexpr std::uint64_t NanosecondsPerMillisecond = 1000000;

// Linux's timer interrupts come on whole milliseconds of its timer clock (every 1,
// 3.3, 4 or 10 ms, as the kernel is built). An edge of this count lying on one would
// put the interrupt's tens of microseconds between the edge and whatever its watcher
// does next, such as reading the cycle counter. The count's edges are therefore half a
// millisecond from the timer clock's whole milliseconds, as far from them as they can
// be. Windows' performance counter, and Wine's, which is the host's raw clock, keep no
// known phase to the timer; there the half millisecond is as good a place as any.
constexpr std::uint64_t EdgePhaseNs = NanosecondsPerMillisecond / 2;

// A thread that loses its processor between a read of the cycle counter and the
// tick's clock read comes back to a tick that moved on while the count it read did
// not: a calibration ending there ends short by the time away, and one that resumes
// after its closing edge ends long by the time since. So the tick notices a gap since
// its previous call longer than AbsenceNs and longer than AbsenceRatio times the gap
// before it (so that a machine on which every call is slow still sees edges), and
// then shows the value it showed before that absence until the count reaches its next
// edge: whoever reads the counter and then the tick ends on an edge seen with no
// absence in between. That costs one millisecond at most, and a gap below the limit
// counts in the calibration in full: 10 us, 20 ppm of 500 ms. A call of the tick
// takes well under a microsecond; a timer interrupt takes a few, and one that lets
// another program run takes a millisecond and more. The rule holds wherever the
// system takes the thread off, inside the clock read too (Windows, and Linux with
// preempt=full, may do so anywhere): an absence before the clock's sample shows as a
// gap, and one after it leaves a sample that matches the count. What it cannot see
// is an absence between the call that shows the opening edge and the count read
// after it, an instant of tens of nanoseconds a calibration.
constexpr std::uint64_t AbsenceNs = 10000;
constexpr std::uint64_t AbsenceRatio = 8;

// The tick runs at its rate clock's rate, so that a time service's corrections of the
// timer clock (up to 500 ppm of frequency, and with chrony a tick length tens of
// thousands of ppm long while it corrects an offset) do not reach the rate. Its phase
// is the timer clock's, taken at the first call and again at the first call after a
// pause longer than any calibration, so that its edges keep their place against the
// timer interrupts although the two clocks drift apart. Taken again, it moves the
// count forward only, by less than a millisecond: the count never goes back.
constexpr std::uint64_t PauseNs = 1000 * NanosecondsPerMillisecond;

struct TickState {
    bool started = false;
    std::uint64_t timerLessRateNs = 0;
    std::uint64_t lastNs = 0;
    std::uint64_t lastGapNs = 0;
    std::uint32_t shown = 0;
    bool holding = false;
    std::uint32_t releaseAt = 0;
};

// Each thread's calls are a sequence of their own.
thread_local TickState state;

bool Reached(std::uint32_t value, std::uint32_t mark)
{
    return static_cast<std::int32_t>(value - mark) >= 0;
}

// How far forward the tick must move for its phase to be the timer clock's again.
std::uint64_t PhaseCatchUpNs(std::uint64_t timerLessRateNs, std::uint64_t wasNs)
{
    const auto drift = static_cast<std::int64_t>(timerLessRateNs - wasNs);
    const auto millisecond = static_cast<std::int64_t>(NanosecondsPerMillisecond);
    return static_cast<std::uint64_t>((drift % millisecond + millisecond) % millisecond);
}

} // namespace

std::uint32_t Platform::GetTickCount()
{
    const std::uint64_t now = RateClockNanoseconds();
    const std::uint64_t gap = now - state.lastNs;
    if (!state.started)
        state.timerLessRateNs = TimerClockNanoseconds() - now;
    else if (gap > PauseNs)
        state.timerLessRateNs += PhaseCatchUpNs(TimerClockNanoseconds() - now, state.timerLessRateNs);
    const auto value =
        static_cast<std::uint32_t>((now + state.timerLessRateNs + EdgePhaseNs) / NanosecondsPerMillisecond);

    const bool absent = state.started && gap > AbsenceNs && gap > AbsenceRatio * state.lastGapNs;
    state.lastGapNs = state.started ? gap : 0;
    state.lastNs = now;
    state.started = true;
    if (absent && !(state.holding && !Reached(value, state.releaseAt))) {
        state.holding = true;
        state.releaseAt = value + 1;
    }
    if (state.holding) {
        if (absent || !Reached(value, state.releaseAt))
            return state.shown;
        state.holding = false;
    }
    state.shown = value;
    return value;
}
