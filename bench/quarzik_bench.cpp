// How well the program's two measurements hold up on this machine: the clock-rate
// calibration, run exactly as the window runs it, against the kernel's own figure for
// the counter's rate; and the timed computation, clicked as the button clicks it,
// against its fastest run. It prints figures and a verdict per goal; it asserts
// nothing, because a noisy machine is something to look at, not a failure.

#include "ClockRate.h"
#include "CycleCounter.h"
#include "ProcessTimeClicks.h"
#include "StallProbe.h"
#include "TickComparison.h"
#include "TickCount.h"
#include "TimedComputation.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cpuid.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/klog.h>
#include <sys/resource.h>
#include <sys/timex.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <x86intrin.h>

namespace {

// Runs per group. Calibrate makes this many for the idle group and again for the spinning one, so
// the goals at the end speak of 2 x 20 = 40, and the result table indexes both groups up to this
// number.
constexpr int Calibrations = 20;
// Also the pause before each calibration in --compare-ticks mode. The label of the cold clicks in
// main spells out 50 ms as text, so a new value here has to be carried over there.
constexpr auto ColdPause = std::chrono::milliseconds(50);
// The longer the wait, the less the reading error at its two ends matters: 100 ns lost at one end
// of 5 s is 0.02 ppm.
constexpr double ReferenceSeconds = 5.0;

// A double still resolves about a tenth of a nanosecond after a million seconds of uptime, so
// differences of two results keep the clock's own precision.
double Seconds(clockid_t clock)
{
    timespec now;
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A file that cannot be opened, or an empty one, gives an empty string, which FromSysfs takes as
// "no figure here".
std::string FirstLine(const char* path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// ---- The reference rate -------------------------------------------------------------

struct StatedRate {
    double mhz = 0;
    // Both the sort key among the sources and the test for using a figure as the reference at all:
    // main takes it only at 1 ppm or finer.
    double resolutionPpm = 0; // half a unit of the figure's last digit
    std::string source;
};

// For figures given in whole kHz: half a kHz is 0.0005 MHz, which at 2500 MHz is 0.2 ppm. Below
// 500 MHz the result passes 1 ppm and main no longer accepts such a figure as the reference.
double KhzResolutionPpm(double mhz)
{
    return 0.5e-3 / mhz * 1e6;
}

// The counter's rate as the crystal's frequency times a ratio. With a 24000000 Hz crystal and
// 188/2 that is 2256 MHz. A zero in any of the three registers means the processor does not state
// that part, so no rate is made of it.
std::optional<StatedRate> FromCpuidCrystal()
{
    // A leaf above the highest supported one can return another leaf's data instead of zeros, so
    // the zero test below would not be enough by itself.
    if (__get_cpuid_max(0, nullptr) < 0x15)
        return {};
    unsigned denominator, numerator, crystalHz, unused;
    __cpuid_count(0x15, 0, denominator, numerator, crystalHz, unused);
    if (denominator == 0 || numerator == 0 || crystalHz == 0)
        return {};
    // The conversion to double comes before the multiplication because the product overflows 32
    // bits: 24000000 x 188 is 4512000000.
    const double mhz = static_cast<double>(crystalHz) * numerator / denominator / 1e6;
    // The figure is in whole hertz, so its resolution is half a hertz, some thousand times finer
    // than that of the kHz sources, and it sorts ahead of them in main.
    return StatedRate{mhz, 0.5 / (mhz * 1e6) * 1e6,
                      "CPUID 0x15: crystal " + std::to_string(crystalHz) + " Hz x "
                          + std::to_string(numerator) + "/" + std::to_string(denominator)};
}

std::optional<StatedRate> FromSysfs()
{
    const std::string khz = FirstLine("/sys/devices/system/cpu/cpu0/tsc_freq_khz");
    if (khz.empty())
        return {};
    const double mhz = std::strtod(khz.c_str(), nullptr) / 1000;
    return StatedRate{mhz, KhzResolutionPpm(mhz), "/sys/devices/system/cpu/cpu0/tsc_freq_khz = " + khz};
}

// The rate a hypervisor tells its guest, in kHz. Three steps must hold in order: a hypervisor is
// present, its leaf range reaches 0x40000010, and that leaf is not zero.
std::optional<StatedRate> FromHypervisorLeaf()
{
    unsigned a, b, c, d;
    __cpuid(1, a, b, c, d);
    // Bit 31 of ECX is the hypervisor-present bit. Without it the 0x40000000 range has no defined
    // meaning, so nothing read there could be believed.
    if (!(c & (1u << 31)))
        return {};
    // EAX of this leaf is the highest hypervisor leaf. This range has its own maximum, apart from
    // the one __get_cpuid_max(0) reports.
    __cpuid(0x40000000, a, b, c, d);
    if (a < 0x40000010)
        return {};
    __cpuid(0x40000010, a, b, c, d);
    if (a == 0)
        return {};
    const double mhz = a / 1000.0;
    return StatedRate{mhz, KhzResolutionPpm(mhz), "CPUID 0x40000010: " + std::to_string(a) + " kHz"};
}

// Tries the kernel's ring buffer first and the journal of the current boot second. If neither can
// be read the result is empty, and FromKernelLog then finds no line and returns nothing.
std::string KernelLog()
{
    // A refused call returns a negative number, which skips the block and leads to the journal.
    const int size = klogctl(10 /* SYSLOG_ACTION_SIZE_BUFFER */, nullptr, 0);
    if (size > 0) {
        std::string log(static_cast<std::size_t>(size), '\0');
        const int read = klogctl(3 /* SYSLOG_ACTION_READ_ALL */, log.data(), size);
        // Having text is not enough: without a "tsc: " line the journal is still worth asking. The
        // cut to the bytes read drops the zeros that filled the rest of the buffer.
        if (read > 0 && log.find("tsc: ") != std::string::npos)
            return log.substr(0, static_cast<std::size_t>(read));
    }
    // The ring buffer may be forbidden to us or may have lost the boot lines.
    std::string log;
    // Errors go to /dev/null, so where the command is absent or refused the pipe just delivers
    // nothing and the log stays empty.
    if (FILE* pipe = popen("journalctl -k -b -q --no-pager 2>/dev/null", "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            log.append(buffer, n);
        pclose(pipe);
    }
    return log;
}

// The kernel's settled figure: a refinement replaces the boot-time one, and the
// "processor" line names the counter's rate unless a separate "MHz TSC" line follows.
std::optional<StatedRate> FromKernelLog()
{
    // The order is the precedence used by the last loop. The second and third kinds share the text
    // before the number and differ only in the text after it, so both parts have to match.
    struct Kind {
        const char* before;
        const char* after;
        std::optional<StatedRate> found;
    } kinds[] = {{"Refined TSC clocksource calibration: ", " MHz", {}},
                 {"Detected ", " MHz TSC", {}},
                 {"Detected ", " MHz processor", {}}};
    std::istringstream lines(KernelLog());
    for (std::string line; std::getline(lines, line);) {
        const std::size_t tsc = line.find("tsc: ");
        if (tsc == std::string::npos)
            continue;
        for (Kind& kind : kinds) {
            // The search begins at "tsc: ", so the same words earlier in the line, in front of
            // that prefix, do not count.
            const std::size_t at = line.find(kind.before, tsc);
            if (at == std::string::npos)
                continue;
            const char* number = line.c_str() + at + std::strlen(kind.before);
            char* end = nullptr;
            const double mhz = std::strtod(number, &end);
            // strtod leaves `end` at the first character after the number, where the unit must
            // follow. For "Detected 2592.000 MHz processor" the second kind fails here on " MHz
            // TSC" and the third one matches.
            if (end != number && std::string_view(end).starts_with(kind.after)) {
                // A later line of the same kind overwrites an earlier one, so the last in the log
                // stands.
                kind.found = StatedRate{mhz, KhzResolutionPpm(mhz), "kernel log \"" + line.substr(tsc) + "\""};
                break;
            }
        }
    }
    for (const Kind& kind : kinds)
        if (kind.found)
            return kind.found;
    return {};
}

// A counter reading and a clock reading taken as close together as this thread
// manages: the narrowest of several counter brackets around the clock read.
struct Pair {
    double cycles;
    double seconds;
};

// An interruption between the two counter reads widens the bracket, and that attempt loses to a
// narrower one. Of the 64 attempts the tightest is kept, with the counter taken at its middle:
// reads of 1000 and 1060 give 1030, at most 30 cycles from the moment the clock was read.
Pair SamplePair(clockid_t clock)
{
    Pair best{};
    unsigned long long narrowest = ~0ull;
    for (int attempt = 0; attempt < 64; ++attempt) {
        const unsigned long long before = __rdtsc();
        const double seconds = Seconds(clock);
        const unsigned long long after = __rdtsc();
        if (after - before < narrowest) {
            narrowest = after - before;
            best = {static_cast<double>(before) + static_cast<double>(after - before) / 2, seconds};
        }
    }
    return best;
}

struct ClockMeasurement {
    double rawMhz;
    // Positive when CLOCK_MONOTONIC runs faster than the raw clock: if it counts 5.00005 s while
    // the raw one counts 5 s, this is +10 ppm.
    double monotonicVersusRawPpm;
};

// Each clock gets its own pair before and after one shared sleep. The sleep may overrun without
// harm, since the rates divide by the seconds the clocks measured, not by ReferenceSeconds. The
// raw clock is the one for the reference because time synchronisation does not steer it.
ClockMeasurement MeasureAgainstRawClock()
{
    const Pair rawStart = SamplePair(CLOCK_MONOTONIC_RAW);
    const Pair monoStart = SamplePair(CLOCK_MONOTONIC);
    std::this_thread::sleep_for(std::chrono::duration<double>(ReferenceSeconds));
    const Pair rawEnd = SamplePair(CLOCK_MONOTONIC_RAW);
    const Pair monoEnd = SamplePair(CLOCK_MONOTONIC);
    const double rawMhz = (rawEnd.cycles - rawStart.cycles) / (rawEnd.seconds - rawStart.seconds) / 1e6;
    const double monoMhz = (monoEnd.cycles - monoStart.cycles) / (monoEnd.seconds - monoStart.seconds) / 1e6;
    // A clock that runs fast counts fewer cycles per second.
    return {rawMhz, (rawMhz / monoMhz - 1) * 1e6};
}

// ---- The calibration ----------------------------------------------------------------

struct Calibration {
    double mhz;
    double errorPpm;
    double blockedMs;
    long switches; // context switches of this thread during the call
    unsigned openingMod4; // the millisecond the interval (almost always) opens on, modulo 4
    std::string text;
};

// Counts for the calling thread alone, voluntary and involuntary switches together, so the
// spinner's own switches stay out of the calibration figures.
long ContextSwitches()
{
    rusage usage;
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

// The group's calibrations, each followed by a probe of the machine's stalls.
std::vector<Calibration> Calibrate(double referenceMhz, Stalls& stalls)
{
    std::vector<Calibration> runs;
    for (int i = 0; i < Calibrations; ++i) {
        const long switchesBefore = ContextSwitches();
        // Read right before the call, because the interval opens on the next edge: a tick of 1002
        // here means opening on 1003, shown as 3 in the ms%4 column.
        const std::uint32_t tickBefore = Platform::GetTickCount();
        const double before = Seconds(CLOCK_MONOTONIC);
        // Stored in the shared ClockRateMHz, not just in the result: ClickProcessTime divides by
        // it later, so the last calibration of the spinning group is the rate behind the process
        // times.
        ClockRateMHz = MeasureClockRate(Platform::GetTickCount, ReadCycleCounter);
        const double after = Seconds(CLOCK_MONOTONIC);
        runs.push_back({ClockRateMHz, (ClockRateMHz / referenceMhz - 1) * 1e6, (after - before) * 1e3,
                        ContextSwitches() - switchesBefore, (tickBefore + 1) % 4, RateText(ClockRateMHz, ".")});
        // The probe comes after the row is complete, so its 250 ms and its context switches are
        // not charged to the calibration.
        stalls.Add(ProbeStalls(referenceMhz, ProbeUsPerCalibration));
    }
    return runs;
}

// What the rest of the machine did meanwhile: CPUs kept busy by other processes, and
// the share of time the hypervisor gave the virtual CPUs to someone else.
struct Activity {
    // Running totals, ticks since boot and seconds of this process, which mean something only as
    // the difference of two samples. Between takes that difference.
    double busyTicks, stealTicks, allTicks, selfSeconds, wallSeconds;
};

Activity SampleActivity()
{
    std::ifstream stat("/proc/stat");
    std::string cpu;
    double user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
    // The first line of /proc/stat sums up all CPUs, and its fields are told apart by position
    // alone, so the order of the reads must stay. The guest times further along the line are
    // already contained in user and nice and would count twice if added.
    stat >> cpu >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal;
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    const double self = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec
                        + usage.ru_stime.tv_usec * 1e-6;
    return {user + nice + system + irq + softirq, steal, user + nice + system + idle + iowait + irq + softirq + steal,
            self, Seconds(CLOCK_MONOTONIC)};
}

struct Contention {
    double otherCpus, stealPercent;
};

Contention Between(const Activity& a, const Activity& b)
{
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    const double others = (b.busyTicks - a.busyTicks) / ticksPerSecond - (b.selfSeconds - a.selfSeconds);
    // The kernel's ticks are coarser than the process's own times, so the difference can fall
    // slightly below zero and is held there. The floor of 1 on the divisor keeps two samples
    // within one tick from dividing by zero.
    return {std::max(0.0, others / (b.wallSeconds - a.wallSeconds)),
            100 * (b.stealTicks - a.stealTicks) / std::max(1.0, b.allTicks - a.allTicks)};
}

struct Summary {
    double medianPpm, worstPpm, medianMs, maxMs;
    int over10Ppm, textMatches;
};

// Errors enter as magnitudes, so fast and slow runs do not cancel out in the median. `runs` must
// not be empty, since Median and Max read an element. Text matches compare what the user would
// see, so an error too small to change the rounded text still counts as a match.
Summary Summarise(const std::vector<Calibration>& runs, const std::string& referenceText)
{
    std::vector<double> ppm, ms;
    Summary s{};
    for (const Calibration& run : runs) {
        ppm.push_back(std::fabs(run.errorPpm));
        ms.push_back(run.blockedMs);
        s.over10Ppm += std::fabs(run.errorPpm) > BadRunPpm;
        s.textMatches += run.text == referenceText;
    }
    s.medianPpm = Median(ppm);
    s.worstPpm = Max(ppm);
    s.medianMs = Median(ms);
    s.maxMs = Max(ms);
    return s;
}

// ---- The timed computation ----------------------------------------------------------

// One click of the process-time button: the work, then its cycles over the latest rate.
const char* Verdict(bool met)
{
    return met ? "PASS" : "MISS";
}

} // namespace

int main(int argc, char** argv)
{
    // One line of the table of today's tick beside the former one, beside whatever
    // load scripts/bench started: quarzik_bench --compare-ticks REFERENCE_MHZ LOAD
    if (argc == 4 && std::string_view(argv[1]) == "--compare-ticks") {
        // This mode takes its reference from the command line and returns before the reference
        // measurement, which keeps the 5 s wait out of every table line.
        CompareTicks(stdout, "Linux", argv[3], std::strtod(argv[2], nullptr),
                     [] { std::this_thread::sleep_for(ColdPause); });
        return 0;
    }
    std::printf("Quarzik accuracy benchmark: %u CPUs, clocksource %s\n\n", std::thread::hardware_concurrency(),
                FirstLine("/sys/devices/system/clocksource/clocksource0/current_clocksource").c_str());

    // The reference.
    std::vector<StatedRate> stated;
    // This order settles ties: the sort below is stable, so of two sources with equal resolution
    // the one named earlier here comes first and may become the reference.
    for (auto found : {FromCpuidCrystal(), FromSysfs(), FromKernelLog(), FromHypervisorLeaf()})
        if (found)
            stated.push_back(*found);
    std::stable_sort(stated.begin(), stated.end(),
                     [](const StatedRate& a, const StatedRate& b) { return a.resolutionPpm < b.resolutionPpm; });

    timex time{};
    // With `modes` left at zero the call only reads the clock's state, which needs no privilege
    // and changes nothing.
    const int clockState = adjtimex(&time);
    const ClockMeasurement raw = MeasureAgainstRawClock();

    std::printf("Reference rate\n");
    if (stated.empty())
        std::printf("  stated by the system: nothing found (no CPUID 0x15 crystal, sysfs figure, kernel log line\n"
                    "                        or hypervisor leaf)\n");
    for (const StatedRate& rate : stated)
        std::printf("  stated: %-62s %.6f MHz (+-%.2f ppm)\n", rate.source.c_str(), rate.mhz, rate.resolutionPpm);
    std::printf("  measured over %.0f s against CLOCK_MONOTONIC_RAW:%*s %.6f MHz", ReferenceSeconds, 24, "",
                raw.rawMhz);
    if (!stated.empty())
        std::printf(" (%+.3f ppm vs stated)", (raw.rawMhz / stated.front().mhz - 1) * 1e6);
    std::printf("\n");

    double reference = raw.rawMhz;
    // The front element has the finest resolution, so if it fails the 1 ppm test the others do
    // too. A kHz figure at 2500 MHz (0.2 ppm) passes; one at 400 MHz (1.25 ppm) leaves the raw
    // clock's measurement in place.
    if (!stated.empty() && stated.front().resolutionPpm <= 1) {
        reference = stated.front().mhz;
        std::printf("  reference: the stated figure (resolution finer than 1 ppm)\n");
    } else {
        std::printf("  reference: the CLOCK_MONOTONIC_RAW measurement (%s)\n",
                    stated.empty() ? "nothing stated" : "stated figure coarser than 1 ppm");
    }
    // The kernel keeps the frequency correction in ppm with 16 fractional bits, hence the division
    // by 65536: -327680 is -5 ppm.
    std::printf("  clock discipline: adjtimex frequency %+.3f ppm, tick %ld us, %s; CLOCK_MONOTONIC vs RAW over "
                "%.0f s: %+.3f ppm\n\n",
                static_cast<double>(time.freq) / 65536, time.tick,
                (time.status & STA_UNSYNC) || clockState == TIME_ERROR ? "not synchronised" : "synchronised",
                ReferenceSeconds, raw.monotonicVersusRawPpm);

    // The calibrations, idle and with the other core spinning.
    const Activity idleStart = SampleActivity();
    Stalls idleStalls, busyStalls;
    const std::vector<Calibration> idle = Calibrate(reference, idleStalls);
    const Contention idleLoad = Between(idleStart, SampleActivity());
    // The flag carries no other data between the threads, so relaxed loads suffice. It has to be
    // atomic, though: with a plain bool the compiler could assume it never changes inside the
    // empty loop.
    std::atomic<bool> stop{false};
    std::thread spinner([&stop] {
        while (!stop.load(std::memory_order_relaxed)) {
        }
    });
    // Gives the spinner time to get going before the first busy sample, so that its start-up does
    // not fall into the group.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const Activity busyStart = SampleActivity();
    const std::vector<Calibration> busy = Calibrate(reference, busyStalls);
    const Contention busyLoad = Between(busyStart, SampleActivity());
    // Must precede the join, which would otherwise wait forever on the spinning loop.
    stop = true;
    spinner.join();

    // Made with the same separator as the texts in Calibrate, because Summarise compares the
    // strings exactly.
    const std::string referenceText = RateText(reference, ".");
    std::printf("Calibration: MeasureClockRate(GetTickCount, ReadCycleCounter) vs %.6f MHz\n", reference);
    std::printf("      %-53s  %s\n", "---------------------- idle ---------------------",
                "-------------- other core spinning --------------");
    std::printf(" run  %12s %9s %8s %2s %4s %9s   %12s %9s %8s %2s %4s %9s\n", "rate MHz", "err ppm", "block ms",
                "cs", "ms%4", "shows", "rate MHz", "err ppm", "block ms", "cs", "ms%4", "shows");
    for (int i = 0; i < Calibrations; ++i) {
        const Calibration& a = idle[i];
        const Calibration& b = busy[i];
        std::printf(" %3d  %12.6f %+9.3f %8.3f %2ld %4u %9s   %12.6f %+9.3f %8.3f %2ld %4u %9s\n", i + 1, a.mhz,
                    a.errorPpm, a.blockedMs, a.switches, a.openingMod4, a.text.c_str(), b.mhz, b.errorPpm,
                    b.blockedMs, b.switches, b.openingMod4, b.text.c_str());
    }
    const Summary si = Summarise(idle, referenceText);
    const Summary sb = Summarise(busy, referenceText);
    std::printf("  cs: context switches of the measuring thread during the call. ms%%4: the tick the interval\n"
                "  opens on, modulo 4 (the tick's edges lie half a millisecond off the kernel's timer interrupts).\n"
                "  Each calibration follows a probe of the machine's stalls (below) and waits for its first edge.\n");
    std::printf("  %-34s %10s %12s\n", "", "idle", "spinning");
    std::printf("  %-34s %10.3f %12.3f\n", "median |error| ppm", si.medianPpm, sb.medianPpm);
    std::printf("  %-34s %10.3f %12.3f\n", "worst |error| ppm", si.worstPpm, sb.worstPpm);
    std::printf("  %-34s %7d/%d %9d/%d\n", "runs more than 10 ppm off", si.over10Ppm, Calibrations, sb.over10Ppm,
                Calibrations);
    std::printf("  %-34s %10.3f %12.3f\n", "blocked ms, median", si.medianMs, sb.medianMs);
    std::printf("  %-34s %10.3f %12.3f\n", "blocked ms, max", si.maxMs, sb.maxMs);
    std::printf("  %-34s %10.2f %12.2f\n", "CPUs used by other processes", idleLoad.otherCpus, busyLoad.otherCpus);
    std::printf("  %-34s %10.2f %12.2f\n", "steal %", idleLoad.stealPercent, busyLoad.stealPercent);
    std::printf("  %-34s %7d/%d %9d/%d\n", ("shows \"" + referenceText + "\" (reference rounded)").c_str(),
                si.textMatches, Calibrations, sb.textMatches, Calibrations);
    PrintStalls(stdout, "idle", idleStalls, Calibrations, si.over10Ppm);
    PrintStalls(stdout, "spinning", busyStalls, Calibrations, sb.over10Ppm);
    PrintStallRule(stdout);
    std::printf("\n");

    // The clicks convert with ClockRateMHz but are compared with a fastest run converted by
    // `reference`, so the ratios carry the last calibration's error as well. At 10 ppm that is
    // 0.00001, far below the digits printed.
    const ProcessTimeClicks clicks = ClickProcessTime(reference, [] { std::this_thread::sleep_for(ColdPause); });
    const double fastestCycles = clicks.fastestCycles;
    const std::vector<double>& warm = clicks.warm;
    const std::vector<double>& cold = clicks.cold;

    std::printf("Process time: FixedComputationCycles() / ClockRateMHz (%.6f MHz, the latest calibration)\n",
                ClockRateMHz);
    std::printf("  fastest of %d runs: %.0f cycles = %s\n", FastestOf, fastestCycles,
                ProcessTimeText(fastestCycles, reference, ".").c_str());
    // The counts in these two labels are plain text. They have to follow Clicks and WarmUpRuns if
    // those change.
    PrintRatios(stdout, "warm: 20 clicks back to back after 5 warm-up runs", warm);
    PrintRatios(stdout, "cold: 20 clicks, each after a 50 ms sleep", cold);

    const double worstBlock = std::max(si.maxMs, sb.maxMs);
    std::printf("\nGoals\n");
    std::printf("  %s  idle calibration: median |error| %.3f ppm <= 1 ppm\n", Verdict(si.medianPpm <= 1), si.medianPpm);
    std::printf("  %s  busy calibration: median |error| %.3f ppm <= 1 ppm\n", Verdict(sb.medianPpm <= 1), sb.medianPpm);
    std::printf("  ----  worst |error| idle %.3f ppm, busy %.3f ppm; runs > %.0f ppm: idle %d, busy %d (reported)\n",
                si.worstPpm, sb.worstPpm, BadRunPpm, si.over10Ppm, sb.over10Ppm);
    // Both groups are pooled, which weights each by its probed time. If the edge hit chance is
    // 0.001, the 40 runs predict 40 x (1 - 0.999 x 0.999), about 0.08 bad ones. The limit is then
    // 0.08 + 2 x 0.28 + 1, about 1.65, so one bad run still passes and two do not.
    Stalls allStalls = idleStalls;
    allStalls.Add(busyStalls);
    const double predicted = allStalls.PredictedBadRuns(2 * Calibrations);
    const int bad = si.over10Ppm + sb.over10Ppm;
    std::printf("  %s  runs > %.0f ppm: %d seen, %.1f predicted by the machine's stalls (%.3f %% of the time)\n",
                Verdict(!MoreThanTheMachineExplains(bad, predicted)), BadRunPpm, bad, predicted,
                allStalls.SharePercent());
    // Passes only when all 40 calibrations show the reference's text; a single different figure is
    // a MISS.
    std::printf("  %s  shows \"%s\" in %d of %d calibrations\n", Verdict(si.textMatches + sb.textMatches == 2 * Calibrations),
                referenceText.c_str(), si.textMatches + sb.textMatches, 2 * Calibrations);
    std::printf("  %s  longest calibration block %.3f ms <= 502 ms\n", Verdict(worstBlock <= 502), worstBlock);
    std::printf("  %s  warm process time: median %.3f x fastest <= 1.25 (max %.3f x)\n", Verdict(Median(warm) <= 1.25),
                Median(warm), Max(warm));
    // A hint for reading the figures, given when either group saw more than a quarter of a CPU
    // used by others. It changes no verdict.
    if (std::max(idleLoad.otherCpus, busyLoad.otherCpus) > 0.25)
        std::printf("  note: other processes kept %.2f/%.2f CPUs busy (idle/spinning groups); a measuring thread\n"
                    "        that loses its CPU near an edge shows it in the calibration figures above\n",
                    idleLoad.otherCpus, busyLoad.otherCpus);
    // Zero even when goals were missed, so a script that wants the outcome has to read the PASS
    // and MISS lines.
    return 0;
}
