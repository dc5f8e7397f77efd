#ifndef VORM_CORE_MEMORY_MEMTRACKERLOCK_H
#define VORM_CORE_MEMORY_MEMTRACKERLOCK_H

// Lets one thread at a time into the tracker's shared state. The program's
// own code runs on one thread, but the operators serve the whole process:
// a GL driver's threads allocate through them too. Internal to src/Core/Memory.

#include <atomic>
#include <sys/single_threaded.h>

namespace Vorm {
namespace MemTrackerState {

// Set while a thread is inside; constant-initialised, so usable before any
// constructor has run and after every destructor.
extern std::atomic<bool> s_trackerBusy;
// How deep the calling thread is inside: reports and checks call each other.
extern __thread unsigned s_lockDepth;

// Out of line, in MemTracker.cpp: the wait when another thread is inside.
__attribute__((noinline, cold)) void WaitForTracker();

inline void AcquireTracker()
{
    if (__builtin_expect(s_trackerBusy.exchange(true, std::memory_order_acquire), 0))
        WaitForTracker();
}

inline void ReleaseTracker()
{
    s_trackerBusy.store(false, std::memory_order_release);
}

// Holds the tracker for its scope. Re-entrant on its own thread. While the
// process has one thread there is nobody to exclude and it costs nothing:
// no thread can be started from inside the tracker.
class TrackerLock
{
public:
    TrackerLock() : m_bTaken(s_lockDepth++ == 0 && !__libc_single_threaded)
    {
        if (m_bTaken)
            AcquireTracker();
    }
    ~TrackerLock()
    {
        --s_lockDepth;
        if (m_bTaken)
            ReleaseTracker();
    }
    TrackerLock(const TrackerLock&) = delete;
    TrackerLock& operator=(const TrackerLock&) = delete;

private:
    const bool m_bTaken;
};

} // namespace MemTrackerState
} // namespace Vorm

#endif
