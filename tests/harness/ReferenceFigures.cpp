// The tests' own judge of the figures the window scenarios read off the program, for
// both systems' harnesses. It measures its reference on this machine with nothing of
// the program's (the counter's rate over the kernel's raw clock at its start, or a
// run of the fixed work beside each figure), reading the read-outs' texts from its
// input, one a line, and answers each with "more" or with its verdict, "agrees: ..."
// or "disagrees: ...", by the rules the unit tests apply (AgreementRules.h):
//     reference_figures rate                    each line the upper read-out
//     reference_figures process-time SEPARATOR  each line the upper, a tab, the lower
// Built with the build machine's own compiler for the Windows build too, whose
// program runs on the same processor under Wine.
#include "AgreementRules.h"
#include "RawClockRate.h"
#include "ReferenceComputation.h"

#include <cstdio>
#include <iostream>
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

} // namespace

int main(int argc, char** argv)
{
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (argc == 2 && mode == "rate") {
        Reference::RateAgreement rule(Reference::RawClockRateMHz());
        return Judge(rule, [&](std::string_view shown) { return rule.Add(Reference::ShownNumber(shown, ".")); });
    }
    if (argc == 3 && mode == "process-time") {
        Reference::ProcessTimeAgreement rule;
        const std::string_view separator = argv[2];
        // Each figure beside a run of the tests' own, taken as soon as it is told. The
        // first run after the thread slept is the slower by several percent; the
        // program's thread, woken by the click, ran the toolkit's handling of it
        // before the work, and this one runs the work once untimed.
        return Judge(rule, [&](std::string_view shown) {
            const std::size_t tab = shown.find('\t');
            Reference::ComputationRunCycles();
            return rule.Add(Reference::ShownNumber(shown.substr(tab + 1), separator),
                            Reference::ShownNumber(shown.substr(0, tab), separator), Reference::ComputationRunCycles());
        });
    }
    std::fprintf(stderr, "usage: %s rate | %s process-time SEPARATOR\n", argv[0], argv[0]);
    return 2;
}
