// Runs one tracker scenario in the current directory, so a test can read the
// "memory.log" and "memleaks.log" it leaves behind and the report written at
// exit. Prints the source line of a leaked block on stdout.
#include "Core/Memory/MemTracker.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <thread>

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
// (a string stream's buffer) and of each other (swapped through shared
// slots and freed on another thread) while the main thread keeps blocks of
// its own. Each thread checks that its blocks carry the owner it set.
const int kKept = 64;
std::atomic<int*> g_slots[8];
std::atomic<unsigned> g_allocations{0};
std::atomic<bool> g_stop{false};
std::atomic<int> g_wrongOwners{0};
unsigned g_keepLine;
int* g_kept[kKept]; // reachable for a leak checker, in no block of the tracker's

void CheckOwner(const void* p, const char* function)
{
    const MemTracker::AllocUnit* unit = MemTracker::FindAllocUnit(p);
    if (!unit || std::strcmp(unit->m_szSourceFunc, function) != 0)
        ++g_wrongOwners;
}

void Churn(unsigned worker)
{
    for (unsigned round = 0; !g_stop; ++round)
    {
        int* p = VORM_NEW int[1 + (round + worker) % 40];
        ++g_allocations;
        CheckOwner(p, VORM_FUNCTION_NAME);
        std::ostringstream text;
        text << "a text long enough to leave the string's own buffer " << round;
        VORM_DELETE[] g_slots[(round + worker) % 8].exchange(p);
    }
}

// Sets the owner, lets the workers allocate before the block is taken.
int* Keep(int value)
{
    g_keepLine = __LINE__ + 1;
    MemTracker::SetOwner(VORM_SOURCE_FILE, __LINE__, VORM_FUNCTION_NAME);
    for (const unsigned before = g_allocations; g_allocations < before + 2;)
        std::this_thread::yield();
    int* p = new int(value);
    CheckOwner(p, VORM_FUNCTION_NAME);
    return p;
}

int Threads()
{
    std::thread workers[4];
    for (unsigned w = 0; w < 4; ++w)
        workers[w] = std::thread(Churn, w);
    for (int i = 0; i < kKept; ++i)
        g_kept[i] = Keep(i);
    while (g_allocations < 200000)
        std::this_thread::yield();
    g_stop = true;
    for (std::thread& worker : workers)
        worker.join();
    for (std::atomic<int*>& slot : g_slots)
        VORM_DELETE[] slot.exchange(nullptr);
    std::printf("%u\n", g_keepLine);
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
