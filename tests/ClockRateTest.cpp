#include "ClockRate.h"
#include "TickCount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// A simulated machine: every tick or counter read takes `costNs` of simulated time;
// the counter runs at `rateMHz`; the tick advances in steps of `stepUs` from `startTick`.
// Every read is logged, "T" for the tick and "C" for the counter.
struct SimulatedMachine {
    SimulatedMachine(double rate, double step, std::uint32_t start, double cost = 40)
        : rateMHz(rate), stepUs(step), startTick(start), costNs(cost)
    {
    }

    double rateMHz;
    double stepUs;
    std::uint32_t startTick;
    double costNs;
    double nowNs = 12345;
    std::string log;

    std::uint32_t Tick()
    {
        log += 'T';
        nowNs += costNs;
        const double steps = std::floor(nowNs / 1000.0 / stepUs);
        return startTick + static_cast<std::uint32_t>(std::llround(steps * stepUs / 1000.0));
    }
    void Read(CycleCount& count)
    {
        log += 'C';
        nowNs += costNs;
        const auto cycles = static_cast<std::uint64_t>(nowNs / 1000.0 * rateMHz);
        count.Lo = static_cast<std::uint32_t>(cycles);
        count.Hi = static_cast<std::uint32_t>(cycles >> 32);
    }
};

TEST(MeasureClockRate, DividesByTheElapsedTimeActuallySeen)
{
    struct Case {
        const char* name;
        double stepUs;
        std::uint32_t startTick;
    };
    const Case cases[] = {
        {"1 ms tick", 1000, 1000},
        {"15 ms tick", 15000, 1000},              // 510 ms, not 500
        {"16 ms tick", 16000, 1000},              // 512 ms, not 500
        {"tick wraps through 2^32", 16000, 0xFFFFFFFFu - 200},
    };
    for (const Case& c : cases) {
        SimulatedMachine machine{2400.0, c.stepUs, c.startTick};
        const double rate = MeasureClockRate([&] { return machine.Tick(); },
                                             [&](CycleCount& count) { machine.Read(count); });
        // Both ends lie within one loop pass (tens of ns) of a tick edge.
        EXPECT_NEAR(rate, 2400.0, 2400.0 * 1e-6) << c.name;
    }
}

TEST(MeasureClockRate, ReadsInTheOrderThatPutsBothEndsAtATickEdge)
{
    SimulatedMachine machine{2400.0, 16000, 1000, 2000};
    MeasureClockRate([&] { return machine.Tick(); }, [&](CycleCount& count) { machine.Read(count); });
    // Ticks until an edge, the start count, the opening tick; then counter before
    // tick in every pass, ending on the tick that reached 500 ms. Nothing else.
    const std::size_t start = machine.log.find('C');
    ASSERT_NE(start, std::string::npos);
    EXPECT_GE(start, 2u) << "no edge was waited for";
    std::string expected = std::string(start, 'T') + "CT";
    while (expected.size() < machine.log.size())
        expected += "CT";
    EXPECT_EQ(machine.log, expected);
}

TEST(MeasureClockRate, EndsAtTheFirstTickThatReachesTheMeasuringTime)
{
    // A tick that steps by the whole measuring time, with edges at 500 ms and
    // 1000 ms of simulated time: the first is the opening, the second the end.
    SimulatedMachine machine{2400.0, CalibrationMilliseconds * 1000.0, 1000, 100000};
    MeasureClockRate([&] { return machine.Tick(); }, [&](CycleCount& count) { machine.Read(count); });
    // Within one pass (a counter and a tick read) of the second edge.
    EXPECT_LT(machine.nowNs, 2 * CalibrationMilliseconds * 1e6 + 2 * machine.costNs);
}

TEST(MeasureClockRate, RealCounterAgainstAWrappingTick)
{
    const double plain = MeasureClockRate(Platform::GetTickCount, ReadCycleCounter);
    // The platform's tick, shifted to read just below 2^32 now, so that it wraps
    // during the measurement.
    const std::uint32_t shift = 0xFFFFFFFFu - 200 - Platform::GetTickCount();
    const double wrapped = MeasureClockRate([shift] { return Platform::GetTickCount() + shift; }, ReadCycleCounter);
    EXPECT_GT(plain, 1.0);
    // Mishandling the wrap ends the loop at once or never, and the rate is off by
    // orders of magnitude. The margin is that coarse on purpose: the test is about the
    // wrap, not about how close two calibrations come.
    EXPECT_NEAR(wrapped, plain, plain * 0.2);
}

TEST(PlatformTick, StepsByOneMillisecond)
{
    // The calibration ends within a step of 500 ms only if the tick moves in steps of
    // one: a coarser one still gives the right rate, but holds the window longer. Watch
    // 100 edges. A thread that lost the processor for a while sees a bigger step now
    // and then; the steps of one must still make up most of them.
    constexpr int Edges = 100;
    int ones = 0;
    std::uint32_t last = Platform::GetTickCount();
    const auto watching = std::chrono::steady_clock::now();
    for (int edge = 0; edge < Edges && std::chrono::steady_clock::now() - watching < std::chrono::seconds(2);) {
        const std::uint32_t now = Platform::GetTickCount();
        if (now == last)
            continue;
        ones += now - last == 1;
        last = now;
        ++edge;
    }
    EXPECT_GT(ones, Edges / 2) << "of " << Edges << " edges watched, " << ones << " were steps of one millisecond";
}

TEST(RateText, WholeMegahertz)
{
    struct Case {
        double rate;
        const char* separator;
        const char* text;
    };
    const Case cases[] = {
        {2400.0, ".", "2400 MHz"},
        {2399.6, ".", "2400 MHz"},
        {999.5, ".", "1000 MHz"},
        {2599.4999, ",", "2599 MHz"},
        {0.0, ".", " MHz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RateText(c.rate, c.separator), c.text);
}

} // namespace
