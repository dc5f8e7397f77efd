// Tracking allocator: the allocation units, their hash table and reservoir,
// guard checks and statistics, and the static object that brackets the run.
#include "Core/Memory/MemTracker.h"

#include "MemTrackerState.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Vorm {

namespace MemTrackerState {

// Buckets of live units, each chain linked through m_pNext. The validation, unused-memory and dump
// walks visit every bucket in turn. Library units live here too, which is why the full walk in
// ValidateAllAllocUnits compares against the program count plus s_libraryUnitCount.
AllocUnit* s_hashTable[kHashSize];
// Head of the free list of unused records, linked through m_pNext; GrowReservoir makes a freshly
// mapped block the new head.
AllocUnit* s_reservoir;
// Base address of each mapped record block, so that FreeReservoir can unmap them;
// s_reservoirBufferSize counts them.
AllocUnit** s_reservoirBuffer;
u32 s_reservoirBufferSize;
// Running number printed on each "[+]" and "[~]" log line and stored as a unit's
// m_uAllocationNumber.
u32 s_currentAllocation;
// Zero until BreakOnAllocation stores a count under the lock.
u32 s_breakOnAllocationCount;

// Placeholder owner text: the starting file and function of every thread's owner, and what
// OwnerString prints for a null function.
const char kUnknownOwner[3] = "??";

// The pending owner is per thread, so one thread's SetOwner cannot label an allocation made on
// another thread.
__thread const char* s_sourceFile = kUnknownOwner;
__thread u32 s_sourceLine;
__thread const char* s_sourceFunc = kUnknownOwner;

std::atomic<bool> s_trackerBusy;
__thread unsigned s_lockDepth;

bool s_alwaysValidateAll;
bool s_alwaysLogAll;
// Wiping is on unless the program turns it off through AlwaysWipeAll().
bool s_alwaysWipeAll = true;
bool s_randomWipe;
// Starts true so that the first Log call or the constructor, whichever comes first, deletes the
// previous run's memory.log and writes a fresh header.
bool s_cleanupLogOnFirstRun = true;
// Set by the destructor just before the leak report, once static destruction has reached the
// tracker.
bool s_staticDeinitTime;

MemTracker::Statistics s_stats;
// Units in the hash table that the program statistics leave out; ValidateAllAllocUnits adds them
// to its expected count, and DumpLeakReport keeps the reservoir while any remain.
u32 s_libraryUnitCount;

namespace {

// BreakOnDealloc/BreakOnRealloc hand this out when there is no unit.
bool s_dummyBreakFlag;

// A debugger break: a trap only with a tracer attached; otherwise a note on
// stderr, and the caller goes on as after a resumed break.
bool DebuggerAttached()
{
    // Reads the kernel's status text for this process and looks for a nonzero TracerPid. Any
    // failure to open, read or find the field counts as no debugger. Only the first 4095 bytes are
    // read.
    const int fd = ::open("/proc/self/status", O_RDONLY);
    if (fd < 0)
        return false;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof(buf) - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    // The read left one byte free for this terminator, so strstr stops inside the buffer.
    buf[n] = '\0';
    const char* tracer = std::strstr(buf, "TracerPid:");
    if (!tracer)
        return false;
    // Skips the ten characters of "TracerPid:"; atoi skips the tab after them. So "TracerPid:\t0"
    // gives 0, meaning no tracer.
    return std::atoi(tracer + 10) != 0;
}

// A fork while another thread is inside would leave the child's tracker
// half changed and locked for good: fork with the tables at rest. The
// forking thread itself may still allocate (fork handlers run after ours).
void HoldForFork()
{
    // The depth goes up before the lock is taken. A TrackerLock on this thread during the fork
    // then sees a nonzero depth and does not try to take the lock it already holds, which would
    // deadlock.
    ++s_lockDepth;
    AcquireTracker();
}

void ReleaseAfterFork()
{
    // Serves both the parent and the child. The child inherits the flag as held and must clear it
    // here, or its first tracked allocation would wait forever.
    --s_lockDepth;
    ReleaseTracker();
}

} // namespace

// Inside the tracker a thread stays well under a microsecond unless it is
// writing a log or report: spin briefly, then give the processor away.
void WaitForTracker()
{
    // Test-and-test-and-set. The relaxed load keeps a waiting thread from writing the flag's cache
    // line while another thread holds it, and only the exchange takes the lock. After 64 failed
    // tries, every further try yields first.
    for (unsigned spins = 0;; ++spins)
    {
        if (!s_trackerBusy.load(std::memory_order_relaxed) &&
            !s_trackerBusy.exchange(true, std::memory_order_acquire))
            return;
        if (spins >= 64)
            sched_yield();
    }
}

VORM_MEM_COLD void Break(const char* reason)
{
    // Raises a trap only when a tracer is attached. Without one, SIGTRAP's default action would
    // end the process.
    if (DebuggerAttached())
    {
        std::raise(SIGTRAP);
        return;
    }
    std::fprintf(stderr, "MemTracker: debugger break (no debugger attached): %s\n", reason);
}

// Fails the current operation with an error text.
VORM_MEM_COLD void* Fail(const char* text)
{
    // Logs the text with the "[!]" mark and clears this thread's owner, so the next operation is
    // not charged to this one. The null is for the caller to return.
    Log("[!] %s", text);
    MemTracker::ResetGlobals();
    return nullptr;
}

const size_t kReservoirBlockBytes = sizeof(AllocUnit) * kReservoirGrow;

// Record blocks come from pages of their own, not from the heap the program
// allocates from: interleaved with its blocks they would double the distance
// between objects allocated one after the other, and so the memory that a
// walk over a large scene has to stream through. Fresh pages are zero.
VORM_MEM_COLD bool GrowReservoir()
{
    // Anonymous pages come back zeroed. The last record's m_pNext is therefore already null,
    // ending the free list, and every flag starts false.
    void* pages = mmap(nullptr, kReservoirBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        return false;
    AllocUnit* block = static_cast<AllocUnit*>(pages);
    // Links each record to the one after it. With n records, record n-1 keeps its zero m_pNext.
    for (u32 i = 0; i < kReservoirGrow - 1; ++i)
        block[i].m_pNext = &block[i + 1];
    s_reservoir = block;

    // On the first growth the buffer pointer is null, so realloc allocates. If remembering fails,
    // the block is still handed out, which is why the result is true, but FreeReservoir will not
    // unmap it.
    AllocUnit** buffer = static_cast<AllocUnit**>(
        std::realloc(s_reservoirBuffer, (s_reservoirBufferSize + 1) * sizeof(AllocUnit*)));
    if (buffer)
    {
        s_reservoirBuffer = buffer;
        s_reservoirBuffer[s_reservoirBufferSize++] = block;
    }
    else
    {
        Break("cannot remember a reservoir block");
    }
    return true;
}

// Unmaps every remembered block and empties the free list. Any record inside a block becomes
// invalid, so this runs only when no unit is live; DumpLeakReport checks that first.
void FreeReservoir()
{
    for (u32 i = 0; i < s_reservoirBufferSize; ++i)
        munmap(s_reservoirBuffer[i], kReservoirBlockBytes);
    std::free(s_reservoirBuffer);
    s_reservoirBuffer = nullptr;
    s_reservoirBufferSize = 0;
    s_reservoir = nullptr;
}
// Packs four rand() bytes from high to low: the bytes 0x12, 0x34, 0x56, 0x78 give 0x12345678.
VORM_MEM_COLD u32 RandomPattern()
{
    u32 pattern = 0;
    for (int i = 0; i < 4; ++i)
        pattern = (pattern << 8) | (static_cast<u32>(std::rand()) & 0xFF);
    return pattern;
}

// The checks of a release that found something to complain about.
VORM_MEM_COLD void ReportReleaseProblems(AllocUnit* unit, u32 deallocationType, bool guardsIntact)
{
    // A caller that already found the guards intact skips the word-by-word check. Otherwise
    // ValidateAllocUnit logs and breaks for each damaged word, and this adds one break for the
    // release itself.
    if (!guardsIntact && !MemTracker::ValidateAllocUnit(unit))
        Break("release of a damaged unit");
    if (deallocationType == MemTracker::AT_Unknown)
        Break("release of unknown type");

    const u32 type = unit->m_uAllocationType;
    const bool fromMallocFamily =
        type == MemTracker::AT_Malloc || type == MemTracker::AT_Calloc || type == MemTracker::AT_Realloc;
    // Legal pairs: delete with new, delete[] with new[], and free with malloc, calloc or realloc.
    // An unknown release form already broke above, so it counts as compatible here and is not
    // reported twice.
    const bool compatible = (deallocationType == MemTracker::AT_Delete && type == MemTracker::AT_New) ||
                            (deallocationType == MemTracker::AT_DeleteArray && type == MemTracker::AT_NewArray) ||
                            (deallocationType == MemTracker::AT_Free && fromMallocFamily) ||
                            deallocationType == MemTracker::AT_Unknown;
    if (!compatible)
        Break("allocation and release forms do not match");
    if (unit->m_bBreakOnDealloc)
        Break("break on deallocation");
}

} // namespace MemTrackerState

using namespace MemTrackerState;

// ---------------------------------------------------------------------------

// Built before and destroyed after the program's other static objects, so
// the header comes first and the leak report sees their releases.
MemTracker MemTracker::s_tracker __attribute__((init_priority(101)));

// The lock is held only while the header is written and is released before the fork handlers are
// registered. If an earlier Log call already wrote the header, the flag is false and nothing is
// written here.
MemTracker::MemTracker()
{
    {
        TrackerLock lock;
        if (s_cleanupLogOnFirstRun)
            DumpLogHeader();
    }
    // The prepare handler holds the tracker, and the parent and child handlers release it, so a
    // fork never copies the tables mid-change.
    pthread_atfork(HoldForFork, ReleaseAfterFork, ReleaseAfterFork);
}

MemTracker::~MemTracker()
{
    // The lock is held across both the flag and the report, so no other thread's operation lands
    // between them.
    TrackerLock lock;
    s_staticDeinitTime = true;
    DumpLeakReport();
}

void MemTracker::SetOwner(const char* file, unsigned line, const char* function)
{
    // A nonzero line means an owner was set but no operation consumed it, as when a destructor's
    // release sets an owner inside another one. The note appears only under AlwaysLogAll.
    if (s_sourceLine && s_alwaysLogAll)
        Log("[I] NOTE! Possible destructor chain: previous owner is %s",
            OwnerString(s_sourceFile, s_sourceLine, s_sourceFunc));
    s_sourceFile = file;
    s_sourceLine = line;
    s_sourceFunc = function;
}

void MemTracker::ResetGlobals()
{
    // Only the calling thread's owner is cleared.
    ResetOwner();
}

void* MemTracker::Allocate(const char* file, unsigned line, const char* function,
                           u32 allocationType, std::size_t reportedSize)
{
    return DoAllocate(file, line, function, allocationType, reportedSize);
}

void* MemTracker::Reallocate(const char* file, unsigned line, const char* function,
                             u32 reallocationType, std::size_t reportedSize, void* reportedAddress)
{
    // A null address behaves like realloc(NULL, n): a plain tracked allocation of the requested
    // type.
    if (!reportedAddress)
        return Allocate(file, line, function, reallocationType, reportedSize);

    TrackerLock lock;
    // The request is numbered and logged before the address is looked up, so a failed request
    // still has a number in the log.
    CountAllocation();
    if (s_alwaysLogAll)
        Log("[~] %05u %8s of size 0x%08zX(%08zu) by %s", s_currentAllocation, TypeName(reallocationType),
            reportedSize, reportedSize, OwnerString(file, line, function));
    CheckBreakOnAllocation();

    // FindAllocUnit takes the lock again; the lock is re-entrant on this thread, so this does not
    // deadlock.
    AllocUnit* unit = FindAllocUnit(reportedAddress);
    if (!unit)
    {
        Break("reallocation of an unknown address");
        return Fail("Request to reallocate RAM that was never allocated");
    }

    // Each Break returns when no debugger is attached, so these checks report problems but do not
    // stop the reallocation.
    if (!ValidateAllocUnit(unit))
        Break("reallocation of a damaged unit");
    if (unit->m_uAllocationType == AT_Unknown)
        Break("reallocation of a unit of unknown type");
    if (unit->m_uAllocationType != AT_Malloc && unit->m_uAllocationType != AT_Calloc &&
        unit->m_uAllocationType != AT_Realloc)
        Break("reallocation of a block not from the malloc family");
    if (unit->m_bBreakOnRealloc)
        Break("break on reallocation");

    // Kept for the growth statistic and passed to Wipe below.
    const u32 originalReportedSize = unit->m_uReportedSize;
    if (s_alwaysLogAll)
        Log("[~] ---->             from 0x%08X(%08u)", originalReportedSize, originalReportedSize);

    // The size is checked before the overhead is added. If realloc fails, the old block is left as
    // it was, so the unit still describes valid memory when Fail returns null.
    void* newActualAddress =
        SizeFits(reportedSize) ? std::realloc(unit->m_pActualAddress, reportedSize + kOverhead) : nullptr;
    if (!newActualAddress)
    {
        Break("reallocation failed");
        return Fail("Request for reallocation failed. Out of memory.");
    }

    // Totals are removed using the old sizes here and added back with the new ones below, so each
    // total moves by the difference.
    SubtractTotals(unit);
    void* const oldReportedAddress = unit->m_pReportedAddress;
    unit->m_uActualSize = static_cast<u32>(reportedSize) + kOverhead;
    unit->m_pActualAddress = newActualAddress;
    unit->m_uReportedSize = static_cast<u32>(reportedSize);
    unit->m_pReportedAddress = static_cast<char*>(newActualAddress) + kGuardBytes;
    unit->m_uAllocationType = reallocationType;
    unit->m_uAllocationNumber = s_currentAllocation;
    // The owner fields are zeroed first so that a shorter new name leaves no tail of the old one
    // behind.
    std::memset(unit->m_szSourceFile, 0, sizeof(unit->m_szSourceFile));
    std::memset(unit->m_szSourceFunc, 0, sizeof(unit->m_szSourceFunc));
    UseOwner(unit, file, line, function);

    // The table is keyed by the reported address. A block that realloc moved must be unlinked
    // under its old address and linked under its new one; a block grown in place stays where it
    // is.
    if (unit->m_pReportedAddress != oldReportedAddress)
    {
        Unlink(unit, oldReportedAddress);
        Link(unit);
    }

    AddTotals(unit);
    // Only growth is accumulated, and equally into the reported and actual sums. Going from 64 to
    // 100 bytes adds 36 to each; going from 100 to 64 adds nothing.
    const std::int64_t growth = static_cast<std::int64_t>(unit->m_uReportedSize) - originalReportedSize;
    if (growth > 0)
    {
        s_stats.m_uAccumulatedReportedMemory += static_cast<u32>(growth);
        s_stats.m_uAccumulatedActualMemory += static_cast<u32>(growth);
    }

    Wipe(unit, kUnusedPattern, originalReportedSize);
    if (!ValidateAllocUnit(unit))
        Break("reallocated unit is damaged");
    if (s_alwaysValidateAll)
        ValidateAllAllocUnits();
    if (s_alwaysLogAll)
        Log("[~] ---->             addr 0x%016llX", AddressValue(unit->m_pReportedAddress));

    // Clears this thread's owner so the next operation is not charged to this call site.
    ResetGlobals();
    return unit->m_pReportedAddress;
}

void MemTracker::Deallocate(const char* file, unsigned line, const char* function,
                            u32 deallocationType, const void* reportedAddress)
{
    DoDeallocate(file, line, function, deallocationType, reportedAddress);
}

MemTracker::AllocUnit* MemTracker::FindAllocUnit(const void* reportedAddress)
{
    // A null address breaks and fails without taking the lock; the lock is held only for the table
    // lookup.
    if (!reportedAddress)
    {
        Break("lookup of a null address");
        return nullptr;
    }
    TrackerLock lock;
    return Lookup(reportedAddress);
}

bool MemTracker::ValidateAddress(const void* reportedAddress)
{
    return FindAllocUnit(reportedAddress) != nullptr;
}

// Intact guards return at once. Otherwise four words before and four after the reported block are
// compared one by one, so the log tells an underrun from an overrun. Each bad word logs, dumps the
// unit and breaks, so one damaged side can give up to four reports. memcpy makes the reads safe at
// any alignment.
bool MemTracker::ValidateAllocUnit(const AllocUnit* unit)
{
    TrackerLock lock;
    if (GuardsIntact(unit))
        return true;

    const unsigned char* pre = static_cast<const unsigned char*>(unit->m_pActualAddress);
    const unsigned char* post = pre + unit->m_uActualSize - kGuardBytes;

    bool ok = true;
    for (u32 i = 0; i < 4; ++i)
    {
        u32 word;
        std::memcpy(&word, pre + i * 4, 4);
        if (word != kPrefixPattern)
        {
            Log("[!] A memory allocation unit was corrupt because of an underrun:");
            DumpAllocUnit(unit, "  ");
            ok = false;
            Break("guard word underrun");
        }
        std::memcpy(&word, post + i * 4, 4);
        if (word != kPostfixPattern)
        {
            Log("[!] A memory allocation unit was corrupt because of an overrun:");
            DumpAllocUnit(unit, "  ");
            ok = false;
            Break("guard word overrun");
        }
    }
    return ok;
}

// Returns true when problems were found, not when all is well. Every chain is walked and the count
// compared with the statistics: ten program units and two library units mean the walk must find
// twelve, and any other count means damaged chains.
bool MemTracker::ValidateAllAllocUnits()
{
    TrackerLock lock;
    u32 errors = 0;
    u32 allocCount = 0;
    for (u32 i = 0; i < kHashSize; ++i)
    {
        for (const AllocUnit* unit = s_hashTable[i]; unit; unit = unit->m_pNext)
        {
            ++allocCount;
            if (!ValidateAllocUnit(unit))
                ++errors;
        }
    }

    if (allocCount != s_stats.m_uTotalAllocUnitCount + s_libraryUnitCount)
    {
        Log("[!] Memory tracking hash table corrupt!");
        ++errors;
        Break("hash table count mismatch");
    }
    if (errors)
    {
        Break("damaged allocation units");
        Log("[!] While validting all allocation units, %u allocation unit(s) were found to have problems",
            errors);
    }
    return errors != 0;
}

// Returns a reference so a caller can write BreakOnDealloc(p) = true. For an unknown address it
// hands out a shared dummy flag, reset to false on each such call, so a write to it changes no
// unit.
bool& MemTracker::BreakOnDealloc(void* reportedAddress)
{
    TrackerLock lock;
    AllocUnit* unit = FindAllocUnit(reportedAddress);
    if (!unit)
    {
        Break("break flag for an unknown address");
        s_dummyBreakFlag = false;
        return s_dummyBreakFlag;
    }
    return unit->m_bBreakOnDealloc;
}

// A unit outside the malloc family only triggers a break; its flag is still returned.
bool& MemTracker::BreakOnRealloc(void* reportedAddress)
{
    TrackerLock lock;
    AllocUnit* unit = FindAllocUnit(reportedAddress);
    if (!unit)
    {
        Break("break flag for an unknown address");
        s_dummyBreakFlag = false;
        return s_dummyBreakFlag;
    }
    if (unit->m_uAllocationType != AT_Malloc && unit->m_uAllocationType != AT_Calloc &&
        unit->m_uAllocationType != AT_Realloc)
        Break("realloc break flag for a block not from the malloc family");
    return unit->m_bBreakOnRealloc;
}

void MemTracker::BreakOnAllocation(u32 count)
{
    TrackerLock lock;
    s_breakOnAllocationCount = count;
}

// Counts whole 4-byte words of the reported block that still hold the unused pattern. For a
// 12-byte block whose first 4 bytes were written, this returns 8.
MemTracker::u32 MemTracker::CalcUnused(const AllocUnit* unit)
{
    TrackerLock lock;
    const unsigned char* p = static_cast<const unsigned char*>(unit->m_pReportedAddress);
    u32 wasted = 0;
    for (u32 offset = 0; offset < unit->m_uReportedSize; offset += 4)
    {
        u32 word;
        std::memcpy(&word, p + offset, 4);
        if (word == kUnusedPattern)
            wasted += 4;
    }
    return wasted;
}

// Library units are left out, matching the report tables.
MemTracker::u32 MemTracker::CalcAllUnused()
{
    TrackerLock lock;
    u32 total = 0;
    for (u32 i = 0; i < kHashSize; ++i)
        for (const AllocUnit* unit = s_hashTable[i]; unit; unit = unit->m_pNext)
            if (!unit->m_bLibrary)
                total += CalcUnused(unit);
    return total;
}
MemTracker::Statistics MemTracker::GetMemoryStatistics()
{
    // Copying under the lock gives a snapshot no other thread is changing at the same time.
    TrackerLock lock;
    return s_stats;
}

MemTracker::u32 MemTracker::GetLibraryUnitCount()
{
    TrackerLock lock;
    return s_libraryUnitCount;
}

// These return references so a setting can be switched by assignment, as in AlwaysLogAll() = true;
// they take no lock.
bool& MemTracker::AlwaysValidateAll() { return s_alwaysValidateAll; }
bool& MemTracker::AlwaysLogAll() { return s_alwaysLogAll; }
bool& MemTracker::AlwaysWipeAll() { return s_alwaysWipeAll; }
bool& MemTracker::RandomWipe() { return s_randomWipe; }
} // namespace Vorm
