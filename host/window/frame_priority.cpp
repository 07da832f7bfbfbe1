// The frame thread's raised priority, and its demotion when it stops waiting.
#include "host/window/frame_priority.h"

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <initializer_list>

namespace {

pid_t FrameThread = 0;
bool OnRealTime = false;
// The start of the stretch over which the frame thread's share of a core is taken.
int64_t StretchWall = 0, StretchCpu = 0;

int64_t Now(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// SIGXCPU: the real-time thread ran past its budget without waiting.
void Demote(int) {
    sched_param normal{};
    sched_setscheduler(FrameThread, SCHED_OTHER, &normal);
}

bool RealTime() {
    rlimit budget{};
    if (getrlimit(RLIMIT_RTTIME, &budget) != 0) return false;
    constexpr rlim_t Budget = 200000;  // microseconds of running without a wait
    if (budget.rlim_max != RLIM_INFINITY && budget.rlim_max < Budget) return false;
    struct sigaction action {};
    action.sa_handler = Demote;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGXCPU, &action, nullptr) != 0) return false;
    budget.rlim_cur = Budget;
    if (setrlimit(RLIMIT_RTTIME, &budget) != 0) return false;
    sched_param lowest{};
    lowest.sched_priority = sched_get_priority_min(SCHED_RR);
    return sched_setscheduler(FrameThread, SCHED_RR, &lowest) == 0;
}

}  // namespace

void RaiseFramePriority() {
    FrameThread = gettid();
    OnRealTime = RealTime();
    StretchWall = Now(CLOCK_MONOTONIC);
    StretchCpu = Now(CLOCK_THREAD_CPUTIME_ID);
    if (OnRealTime) return;
    for (int nice : {-10, -5, -1})
        if (setpriority(PRIO_PROCESS, static_cast<id_t>(FrameThread), nice) == 0) return;
}

void FramePriorityCheck() {
    if (!OnRealTime) return;
    int64_t wall = Now(CLOCK_MONOTONIC) - StretchWall;
    if (wall < 1000000000) return;
    int64_t cpu = Now(CLOCK_THREAD_CPUTIME_ID) - StretchCpu;
    if (cpu * 2 > wall) {
        Demote(0);
        OnRealTime = false;
        return;
    }
    StretchWall += wall;
    StretchCpu += cpu;
}
