// Other work busy on the calling thread's processor while a check measures: the
// thread is held to one processor of those the process may use, and threads of the
// test process that do nothing but spin share it. Windows schedules threads, not
// processes, so a spinning thread takes the processor as another program's would.
// Ends them, and frees the thread again, when it goes. The tests' own doing: the
// program itself never changes its affinity.
#pragma once

#include <windows.h>

#include <atomic>
#include <bit>
#include <cstdio>
#include <vector>

class BusyPrograms {
public:
    explicit BusyPrograms(int count)
    {
        DWORD_PTR allowed = 0;
        DWORD_PTR system = 0;
        if (!GetProcessAffinityMask(GetCurrentProcess(), &allowed, &system) || allowed == 0)
            return;
        spin_.processor = allowed & (~allowed + 1);
        allowed_ = SetThreadAffinityMask(GetCurrentThread(), spin_.processor);
        for (int i = 0; i < count; ++i)
            if (const HANDLE thread = CreateThread(nullptr, 0, Spin, &spin_, 0, nullptr))
                threads_.push_back(thread);
        std::printf("%zu busy thread(s) beside this thread on processor %d\n", threads_.size(),
                    std::countr_zero(spin_.processor));
    }
    ~BusyPrograms()
    {
        spin_.stop = true;
        for (const HANDLE thread : threads_) {
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
        }
        if (allowed_)
            SetThreadAffinityMask(GetCurrentThread(), allowed_);
    }
    BusyPrograms(const BusyPrograms&) = delete;
    BusyPrograms& operator=(const BusyPrograms&) = delete;

    int Count() const { return static_cast<int>(threads_.size()); }

private:
    struct Spinning {
        DWORD_PTR processor = 0;
        std::atomic<bool> stop{false};
    };

    // Each spinning thread holds itself to the processor before it spins.
    static DWORD WINAPI Spin(void* parameter)
    {
        auto& spin = *static_cast<Spinning*>(parameter);
        SetThreadAffinityMask(GetCurrentThread(), spin.processor);
        while (!spin.stop.load(std::memory_order_relaxed)) {
        }
        return 0;
    }

    Spinning spin_;
    DWORD_PTR allowed_ = 0;
    std::vector<HANDLE> threads_;
};
