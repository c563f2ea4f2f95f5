// The tests' own judge of the figures the window scenarios read off the program, for
// both systems' harnesses. It measures its reference on this machine with nothing of
// the program's (the counter's rate over the kernel's raw clock at its start, or a
// run of the fixed work beside each figure), reading the read-outs' texts from its
// input, one a line, and answers each with "more" or with its verdict, "agrees: ..."
// or "disagrees: ...", by the rules the unit tests apply (AgreementRules.h):
//     reference_figures rate                        each line the upper read-out
//     reference_figures process-time SEPARATOR PID  each line the upper, a tab, the lower
// where PID is the program's process, whose main thread shows the figures.
// Built with the build machine's own compiler for the Windows build too, whose
// program runs on the same processor under Wine.
#include "AgreementRules.h"
#include "ReferenceRate.h"
#include "ReferenceComputation.h"

#include <sched.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// Answers each line read with the rule's verdict on it until the rule decides; the
// exit code says whether it agreed.
template <class Rule, class Take>
int Judge(const Rule& rule, Take take)
{
    for (std::string line; std::getline(std::cin, line);) {
        const Reference::Verdict verdict = take(std::string_view(line));
        if (verdict == Reference::Verdict::More) {
            std::printf("more\n");
            std::fflush(stdout);
            continue;
        }
        const bool agrees = verdict == Reference::Verdict::Agrees;
        std::printf("%s: %s\n", agrees ? "agrees" : "disagrees", rule.Account().c_str());
        return agrees ? 0 : 1;
    }
    std::fprintf(stderr, "the input ended before the rule decided: %s\n", rule.Account().c_str());
    return 1;
}

// The processor a process's main thread last ran on, or -1.
int LastProcessor(std::string_view pid)
{
    const std::string task = "/proc/" + std::string(pid) + "/task/" + std::string(pid) + "/stat";
    std::ifstream file(task);
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The fields after the parenthesised command, the state first, the processor 37th.
    const std::size_t command = stat.rfind(')');
    if (command == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(command + 1));
    std::string field;
    for (int number = 1; fields >> field; ++number)
        if (number == 37)
            return std::stoi(field);
    return -1;
}

// This thread on that processor alone, where it may run there.
void RunOn(int processor)
{
    if (processor < 0 || processor >= CPU_SETSIZE)
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor, &set);
    sched_setaffinity(0, sizeof set, &set);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (argc == 2 && mode == "rate") {
        Reference::RateAgreement rule(Reference::ReferenceRateMHz(), Reference::ShownRateRoundingMHz);
        return Judge(rule, [&](std::string_view shown) { return rule.Add(Reference::ShownNumber(shown, ".")); });
    }
    if (argc == 4 && mode == "process-time") {
        Reference::ProcessTimeAgreement rule;
        const std::string_view separator = argv[2];
        const std::string_view pid = argv[3];
        // Each figure beside a run of the tests' own, taken as soon as it is told, on
        // the processor that ran the program's: processors may run at different
        // clocks, which follow their other load (on a virtual machine the host's).
        // The first run after the thread slept or moved is the slower by several
        // percent; the program's thread, woken by the click, ran the toolkit's
        // handling of it before the work, and this one runs the work once untimed.
        return Judge(rule, [&](std::string_view shown) {
            const std::size_t tab = shown.find('\t');
            RunOn(LastProcessor(pid));
            Reference::ComputationRunCycles();
            return rule.Add(Reference::ShownNumber(shown.substr(tab + 1), separator),
                            Reference::ShownNumber(shown.substr(0, tab), separator), Reference::ComputationRunCycles());
        });
    }
    std::fprintf(stderr, "usage: %s rate | %s process-time SEPARATOR PID\n", argv[0], argv[0]);
    return 2;
}
