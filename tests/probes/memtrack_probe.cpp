// Runs one tracker scenario in the current directory, so a test can read the
// "memory.log" and "memleaks.log" it leaves behind and the report written at
// exit. Prints the source line of a leaked block on stdout.
#include "Core/Memory/MemTracker.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace Vorm {
namespace Probe {

// Keeps the compiler from eliding new/delete pairs whose blocks are unused.
void* volatile g_sink = nullptr;

int* Leak()
{
    std::printf("%d\n", __LINE__ + 1);
    int* p = VORM_NEW int(42);
    g_sink = p;
    return p;
}

int* g_lateBlock = nullptr;

// Runs after every static destructor, the tracker's included.
__attribute__((destructor)) void ReleaseLate()
{
    if (g_lateBlock)
        VORM_DELETE g_lateBlock;
}

// "threads": workers churn blocks of their own, of the runtime library's
// (a string stream's buffer) and of each other (freed on another thread)
// while the main thread keeps blocks of its own. Each checks that its
// blocks carry its own owner; the report at exit must list exactly the
// main thread's blocks.
const int kKept = 64;
const int kWorkers = 4;
const unsigned kChurnedAtLeast = 200000;

std::atomic<unsigned> g_allocations{0};
std::atomic<bool> g_stop{false};
std::atomic<int> g_wrongOwners{0};
std::mutex g_handoverMutex;
std::vector<int*> g_handover;
unsigned g_keepLine;
// Where the kept blocks stay reachable (for a leak checker) without a block
// of the tracker's holding them.
int* g_kept[kKept];

bool OwnedBy(const void* p, const char* function)
{
    const MemTracker::AllocUnit* unit = MemTracker::FindAllocUnit(p);
    return unit && std::strcmp(unit->m_szSourceFunc, function) == 0;
}

void Churn(int worker)
{
    for (int round = 0; !g_stop; ++round)
    {
        int* p = VORM_NEW int[1 + (round + worker) % 40];
        g_allocations.fetch_add(1);
        if (!OwnedBy(p, VORM_FUNCTION_NAME))
            g_wrongOwners.fetch_add(1);
        std::ostringstream text;
        text << "a text long enough to leave the string's own buffer " << round;
        int* theirs = nullptr;
        {
            std::lock_guard<std::mutex> lock(g_handoverMutex);
            g_handover.push_back(p);
            if (g_handover.size() > 8)
            {
                theirs = g_handover.front();
                g_handover.erase(g_handover.begin());
            }
        }
        VORM_DELETE[] theirs;
    }
}

// Sets the owner, lets the workers allocate before the block is taken, and
// checks that the block still got the owner this thread set.
int* Keep(int value)
{
    g_keepLine = __LINE__ + 1;
    MemTracker::SetOwner(VORM_SOURCE_FILE, __LINE__, VORM_FUNCTION_NAME);
    const unsigned before = g_allocations.load();
    while (g_allocations.load() < before + 2)
        std::this_thread::yield();
    int* p = new int(value);
    if (!OwnedBy(p, VORM_FUNCTION_NAME))
        g_wrongOwners.fetch_add(1);
    return p;
}

int Threads()
{
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back(Churn, w);
    for (int i = 0; i < kKept; ++i)
        g_kept[i] = Keep(i);
    while (g_allocations.load() < kChurnedAtLeast)
        std::this_thread::yield();
    g_stop = true;
    for (std::thread& worker : workers)
        worker.join();
    // Only the kept blocks stay: the container's own go first.
    for (int* p : g_handover)
        VORM_DELETE[] p;
    g_handover = std::vector<int*>();
    std::printf("%u\n", g_keepLine);
    if (g_wrongOwners)
        std::fprintf(stderr, "%d blocks with another thread's owner\n", g_wrongOwners.load());
    return g_wrongOwners ? 1 : 0;
}

} // namespace Probe
} // namespace Vorm

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "clean";
    if (std::strcmp(mode, "clean") == 0)
    {
        int* p = VORM_NEW int(1);
        char* a = VORM_NEW char[100];
        Vorm::Probe::g_sink = p;
        Vorm::Probe::g_sink = a;
        VORM_DELETE[] a;
        VORM_DELETE p;
    }
    else if (std::strcmp(mode, "leak") == 0)
    {
        Vorm::Probe::Leak();
    }
    else if (std::strcmp(mode, "late") == 0)
    {
        Vorm::Probe::g_lateBlock = Vorm::Probe::Leak();
    }
    else if (std::strcmp(mode, "mismatch") == 0)
    {
        int* a = VORM_NEW int[4];
        Vorm::Probe::g_sink = a;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
        VORM_DELETE a; // wrong form on purpose
#pragma GCC diagnostic pop
    }
    else if (std::strcmp(mode, "threads") == 0)
    {
        return Vorm::Probe::Threads();
    }
    else
    {
        return 2;
    }
    return 0;
}
