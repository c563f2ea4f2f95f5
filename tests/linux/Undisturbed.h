// Keeps the calling thread on its processor while a check measures against the
// clock: real-time scheduling where this process may have it, so that no other
// program's thread takes the processor away across a tick edge. The measurement is
// the program's as it is; only the machine's share in its error goes. Where the
// system refuses, it runs as before and says so.
#pragma once

#include <pthread.h>
#include <sched.h>

#include <cstdio>

class Undisturbed {
public:
    Undisturbed()
    {
        pthread_getschedparam(pthread_self(), &policy_, &param_);
        const sched_param lowestRealTime{sched_get_priority_min(SCHED_FIFO)};
        granted_ = pthread_setschedparam(pthread_self(), SCHED_FIFO, &lowestRealTime) == 0;
        if (!granted_)
            std::printf("no real-time scheduling here: other programs may throw single calibrations\n");
    }
    ~Undisturbed() { pthread_setschedparam(pthread_self(), policy_, &param_); }
    Undisturbed(const Undisturbed&) = delete;
    Undisturbed& operator=(const Undisturbed&) = delete;

private:
    int policy_ = SCHED_OTHER;
    sched_param param_{};
    bool granted_ = false;
};
