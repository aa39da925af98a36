// CPU_Speed: the time-stamp counter against the monotonic millisecond clock, measured with the
// calling thread's scheduling raised as far as the process may raise it.
#include <errno.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "vyn/cpuid/cpuid.h"
#include "vyn/cpuid/detail/cpufeatures.h"

#if VYN_CPU_X86
#include <x86intrin.h>
#endif

namespace vyn {

namespace {

// The clock is measured against the time-stamp counter, which only x86 has.
#if VYN_CPU_X86

// Milliseconds of the monotonic clock (never set back, counts on while the thread waits).
UInt64 TickCount() {
  timespec T;
  clock_gettime(CLOCK_MONOTONIC, &T);
  return static_cast<UInt64>(T.tv_sec) * 1000 + static_cast<UInt64>(T.tv_nsec) / 1000000;
}

// Raises the calling thread's scheduling for its lifetime and restores it at the end. The
// real-time policy first (SCHED_FIFO at the top priority, or at the highest the process's
// RLIMIT_RTPRIO allows); where that is refused, the lowest nice value the process may take
// (-20, or the floor RLIMIT_NICE sets). Nothing is ever set lower than it was: a thread that
// already runs real-time at that priority or above, or under the deadline policy, stays as it is.
class TSchedulingBoost {
 public:
  TSchedulingBoost() {
    FPolicy = sched_getscheduler(0);
    if (FPolicy < 0 || sched_getparam(0, &FParam) != 0) return;
    const int Base = FPolicy & ~SCHED_RESET_ON_FORK;
    if (Base == SCHED_DEADLINE) return;
    const bool RealTime = Base == SCHED_FIFO || Base == SCHED_RR;
    if (RaiseRealTime(RealTime ? FParam.sched_priority : -1)) return;
    if (!RealTime) RaiseNice();
  }
  ~TSchedulingBoost() {
    // Back in the reverse order; lowering one's own scheduling is always allowed.
    if (FRaisedNice) setpriority(PRIO_PROCESS, 0, FNice);
    if (FRaisedRealTime) sched_setscheduler(0, FPolicy, &FParam);
  }
  TSchedulingBoost(const TSchedulingBoost&) = delete;
  TSchedulingBoost& operator=(const TSchedulingBoost&) = delete;

 private:
  // Tries the top real-time priority, then the limit of RLIMIT_RTPRIO, each only when above
  // Current (-1: not real-time now).
  bool RaiseRealTime(int Current) {
    const int Top = sched_get_priority_max(SCHED_FIFO);
    int Allowed = Top;
    rlimit Limit{};
    if (getrlimit(RLIMIT_RTPRIO, &Limit) == 0 && Limit.rlim_cur < static_cast<rlim_t>(Top)) {
      Allowed = static_cast<int>(Limit.rlim_cur);
    }
    for (const int Priority : {Top, Allowed}) {
      if (Priority <= Current || Priority < sched_get_priority_min(SCHED_FIFO)) continue;
      const sched_param Param{.sched_priority = Priority};
      if (sched_setscheduler(0, SCHED_FIFO | (FPolicy & SCHED_RESET_ON_FORK), &Param) == 0) {
        FRaisedRealTime = true;
        return true;
      }
    }
    return false;
  }

  // Tries nice -20, then the floor of RLIMIT_NICE (20 - limit), each only when below the
  // current value.
  void RaiseNice() {
    errno = 0;
    const int Current = getpriority(PRIO_PROCESS, 0);
    if (errno != 0) return;
    int Floor = 20;  // without a limit, no lowering
    rlimit Limit{};
    if (getrlimit(RLIMIT_NICE, &Limit) == 0) {
      Floor = 20 - static_cast<int>(std::min<rlim_t>(Limit.rlim_cur, 40));
    }
    for (const int Nice : {-20, Floor}) {
      if (Nice >= Current) continue;
      if (setpriority(PRIO_PROCESS, 0, Nice) == 0) {
        FNice = Current;
        FRaisedNice = true;
        return;
      }
    }
  }

  int FPolicy = -1;
  sched_param FParam{};
  int FNice = 0;
  bool FRaisedRealTime = false;
  bool FRaisedNice = false;
};

// True when RDTSC may be executed: the processor has the counter and the process is not barred
// from it (PR_SET_TSC).
bool TimeStampCounterUsable() {
  if (!detail::CpuIdAvailable()) return false;
  const Cardinal MaxBasic = detail::ExecuteCpuId(0).EAX;
  if (!CPU_LeafAvailable(1, MaxBasic, 0)) return false;
  if ((detail::ExecuteCpuId(1).EDX >> cpuft_tsc & 1) == 0) return false;
  int Mode = PR_TSC_ENABLE;
  return prctl(PR_GET_TSC, &Mode) != 0 || Mode == PR_TSC_ENABLE;
}

// A reading of the millisecond clock and the counter taken within that millisecond: the clock is
// read again after the counter and the pair taken again when it moved in between.
struct TClockReading {
  UInt64 Tick;
  UInt64 Cycles;
};

TClockReading ReadClocks() {
  for (;;) {
    const UInt64 Tick = TickCount();
    const UInt64 Cycles = __rdtsc();
    if (TickCount() == Tick) return {Tick, Cycles};
  }
}
#endif

}  // namespace

Single CPU_Speed([[maybe_unused]] Cardinal Wait) {
#if VYN_CPU_X86
  if (Wait == 0 || !TimeStampCounterUsable()) return 0;
  TClockReading Start, End;
  {
    TSchedulingBoost Boost;
    // Start at a change of the clock, so that the first millisecond counts whole.
    const UInt64 T0 = TickCount();
    do Start = ReadClocks();
    while (Start.Tick == T0);
    do End = ReadClocks();
    while (End.Tick < Start.Tick + Wait);
  }
  return CPU_SpeedOf(End.Cycles - Start.Cycles, End.Tick - Start.Tick);
#else
  return 0;
#endif
}

}  // namespace vyn
