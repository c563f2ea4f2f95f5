// Other programs busy on the calling thread's processor while a check measures: the
// thread is held to one processor of those it may use, and child processes that do
// nothing but spin share it. Ends them, and frees the thread again, when it goes.
// The tests' own doing: the program itself never changes its affinity.
#pragma once

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

class BusyPrograms {
public:
    explicit BusyPrograms(int count)
    {
        // Where the thread's processors cannot be read, none start: the test that counts
        // them says so.
        if (sched_getaffinity(0, sizeof allowed_, &allowed_) != 0 || CPU_COUNT(&allowed_) == 0)
            return;
        int processor = 0;
        while (!CPU_ISSET(processor, &allowed_))
            ++processor;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(processor, &one);
        sched_setaffinity(0, sizeof one, &one);
        for (int i = 0; i < count; ++i) {
            const pid_t child = fork();
            if (child == 0)
                for (;;) {
                }
            if (child > 0)
                children_.push_back(child);
        }
        std::printf("%zu busy program(s) beside this thread on processor %d\n", children_.size(), processor);
    }
    ~BusyPrograms()
    {
        for (pid_t child : children_)
            kill(child, SIGKILL);
        for (pid_t child : children_)
            waitpid(child, nullptr, 0);
        sched_setaffinity(0, sizeof allowed_, &allowed_);
    }
    BusyPrograms(const BusyPrograms&) = delete;
    BusyPrograms& operator=(const BusyPrograms&) = delete;

    int Count() const { return static_cast<int>(children_.size()); }

private:
    cpu_set_t allowed_{};
    std::vector<pid_t> children_;
};
