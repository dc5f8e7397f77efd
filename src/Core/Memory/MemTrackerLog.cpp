// Tracking allocator: "memory.log" with its header and lines, the leak report
// "memleaks.log", the memory report and the number texts they use.
#include "Core/Memory/MemTracker.h"

#include "MemTrackerState.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace Vorm {

namespace MemTrackerState {

namespace {

// Shared between threads rather than per thread. Log fills and writes it only while it holds the
// tracker lock.
char s_logBuffer[2048];
// Texts handed back to the caller: each thread gets its own, so another
// thread's call cannot overwrite one before it is used.
__thread char s_ownerBuffer[90];
// Each call overwrites the calling thread's text. Two InsertCommas or MemorySizeString results
// used as arguments to one printf would therefore both show the later value.
__thread char s_commaBuffer[30];
__thread char s_sizeBuffer[64];

// One of the tracker's output files. A failure to open or to write it is
// reported once, not at every line or report lost after it, until the file
// is written again or fails the other way.
struct OutputFile
{
    const char* name;
    const char* openFailure;
    const char* lost; // by a write that fails
    // Remembers the last outcome. kWritten lets the next failure of either kind be reported again.
    enum State { kWritten, kNotOpened, kNotWritten } state;
};

// The memory report's name is generic because its path comes from the caller of DumpMemoryReport.
OutputFile s_log = {kLogFileName, "cannot open memory.log: its lines are lost until it opens",
                    "its lines are lost until a write succeeds", OutputFile::kWritten};
OutputFile s_leakReport = {kLeakFileName, "cannot open memleaks.log: the leak report is lost until it opens",
                           "the leak report is lost until a write succeeds", OutputFile::kWritten};
OutputFile s_memoryReport = {"the memory report file", "cannot open the memory report file",
                             "the memory report is lost until a write succeeds", OutputFile::kWritten};

// Breaks only when the file was not already in this failure state, then records it. Two failed
// opens in a row give one break. A successful write in between resets the state, so a later
// failure breaks again.
void ReportOnce(OutputFile& file, OutputFile::State failure, const char* reason)
{
    if (file.state != failure)
        Break(reason);
    file.state = failure;
}

std::FILE* OpenOutput(OutputFile& file, const char* path, const char* mode)
{
    std::FILE* fp = std::fopen(path, mode);
    if (!fp)
        ReportOnce(file, OutputFile::kNotOpened, file.openFailure);
    return fp;
}

// The lines reach the file when the stream's buffer fills or at the close:
// a write that failed before the close left the error flag, and its errno.
void CloseOutput(OutputFile& file, std::FILE* fp)
{
    // The error flag must be read before fclose destroys the stream, and errno is saved now
    // because fclose may change it. If fclose itself fails, its errno replaces the saved one.
    const bool writeFailed = std::ferror(fp) != 0;
    int error = errno;
    if (std::fclose(fp) != 0)
        error = errno;
    else if (!writeFailed)
    {
        file.state = OutputFile::kWritten;
        return;
    }
    char reason[256];
    // The text lives on this stack frame; Break uses it only during the call.
    std::snprintf(reason, sizeof(reason), "cannot write %s: %s; %s", file.name, std::strerror(error), file.lost);
    ReportOnce(file, OutputFile::kNotWritten, reason);
}

const char kBorderLine[] =
    " ---------------------------------------------------------------------------------------------------------------------------------- ";

// A report section's title between two border lines.
void WriteBoxedTitle(std::FILE* fp, const char* title)
{
    // Every output file uses CRLF line endings.
    std::fprintf(fp, "%s\r\n%s\r\n%s\r\n", kBorderLine, title, kBorderLine);
}

} // namespace

// Copies the result out of localtime's shared storage. If localtime fails, the zeroed value prints
// as 01/00/1900 00:00:00, since tm_mon + 1 is 1, tm_mday is 0 and tm_year + 1900 is 1900.
std::tm LocalTime()
{
    const std::time_t t = std::time(nullptr);
    const std::tm* lt = std::localtime(&t);
    std::tm result{};
    if (lt)
        result = *lt;
    return result;
}
// Formats as "file(00042)::func" into this thread's 90-byte buffer, truncating longer text. Each
// call overwrites the previous result.
VORM_MEM_COLD const char* OwnerString(const char* file, u32 line, const char* func)
{
    std::memset(s_ownerBuffer, 0, sizeof(s_ownerBuffer));
    std::snprintf(s_ownerBuffer, sizeof(s_ownerBuffer), "%s(%05u)::%s", SourceFileStripper(file),
                  line, func ? func : kUnknownOwner);
    return s_ownerBuffer;
}
// The first Log of a run writes the header first. The file is opened in append mode and closed for
// each line, so every line has reached the operating system before Log returns. Messages longer
// than 2047 characters are cut off.
VORM_MEM_COLD void Log(const char* format, ...)
{
    TrackerLock lock;
    if (s_cleanupLogOnFirstRun)
        DumpLogHeader();

    va_list args;
    va_start(args, format);
    std::vsnprintf(s_logBuffer, sizeof(s_logBuffer), format, args);
    va_end(args);

    std::FILE* fp = OpenOutput(s_log, kLogFileName, "ab");
    if (!fp)
        return;
    std::fprintf(fp, "%s\r\n", s_logBuffer);
    CloseOutput(s_log, fp);
}

// The flag is cleared before the header's own Log calls, which would otherwise call back into this
// function without end. Callers hold the tracker lock: both the constructor and Log do. asctime's
// text ends in a newline, and "\n" stands in for it when localtime fails.
void DumpLogHeader()
{
    s_cleanupLogOnFirstRun = false;
    std::remove(kLogFileName);

    const std::time_t t = std::time(nullptr);
    const std::tm* lt = std::localtime(&t);
    const char* const dashes =
        "--------------------------------------------------------------------------------";
    Log("%s", dashes);
    Log("%s", "");
    Log("      %s - Memory logging file created on %s", kLogFileName, lt ? std::asctime(lt) : "\n");
    Log("%s", dashes);
    Log("%s", "");
    Log("This file contains a log of all memory operations performed during the last run.");
    Log("%s", "");
    Log("Interrogate this file to track errors or to help track down memory-related");
    Log("issues. You can do this by tracing the allocations performed by a specific owner");
    Log("or by tracking a specific address through a series of allocations and");
    Log("reallocations.");
    Log("%s", "");
    Log("There is a lot of useful information here which, when used creatively, can be");
    Log("extremely helpful.");
    Log("%s", "");
    Log("Note that the following guides are used throughout this file:");
    Log("%s", "");
    Log("   [!] - Error");
    Log("   [+] - Allocation");
    Log("   [~] - Reallocation");
    Log("   [-] - Deallocation");
    Log("   [I] - Generic information");
    Log("   [F] - Failure induced for the purpose of stress-testing your application");
    Log("   [D] - Information used for debugging this memory manager");
    Log("%s", "");
    Log("...so, to find all errors in the file, search for \"[!]\"");
    Log("%s", "");
    Log("%s", dashes);
}
// Uses the running allocation number. The release line below prints dashes instead, since releases
// are not numbered.
VORM_MEM_COLD void LogAllocation(const char* file, unsigned line, const char* function, u32 allocationType,
                                 std::size_t reportedSize)
{
    Log("[+] %05u %8s of size 0x%08zX(%08zu) by %s", s_currentAllocation, TypeName(allocationType),
        reportedSize, reportedSize, OwnerString(file, line, function));
}

VORM_MEM_COLD void LogDeallocation(const char* file, unsigned line, const char* function, u32 deallocationType,
                                   const void* reportedAddress)
{
    Log("[-] ----- %8s of addr 0x%016llX           by %s", TypeName(deallocationType),
        AddressValue(reportedAddress), OwnerString(file, line, function));
}

} // namespace MemTrackerState

using namespace MemTrackerState;

void MemTracker::DumpAllocUnit(const AllocUnit* unit, const char* prefix)
{
    // Holding the lock across the seven Log calls keeps another thread's lines from landing inside
    // this dump.
    TrackerLock lock;
    Log("[I] %sAddress (reported): 0x%016llX", prefix, AddressValue(unit->m_pReportedAddress));
    Log("[I] %sAddress (actual)  : 0x%016llX", prefix, AddressValue(unit->m_pActualAddress));
    Log("[I] %sSize (reported)   : 0x%08X (%s)", prefix, unit->m_uReportedSize,
        MemorySizeString(unit->m_uReportedSize));
    Log("[I] %sSize (actual)     : 0x%08X (%s)", prefix, unit->m_uActualSize,
        MemorySizeString(unit->m_uActualSize));
    Log("[I] %sOwner             : %s(%u)::%s", prefix, unit->m_szSourceFile, unit->m_uSourceLine,
        unit->m_szSourceFunc);
    Log("[I] %sAllocation type   : %s", prefix, TypeName(unit->m_uAllocationType));
    Log("[I] %sAllocation number : %u", prefix, unit->m_uAllocationNumber);
}

void MemTracker::DumpAllocations(std::FILE* fp)
{
    // Writes to the caller's stream, one row per program unit; library units are skipped. Each row
    // scans the block for unused words through CalcUnused.
    TrackerLock lock;
    std::fprintf(fp, "Alloc.   Addr       Size       Addr       Size                        BreakOn BreakOn              \r\n");
    std::fprintf(fp, "Number Reported   Reported    Actual     Actual     Unused    Method  Dealloc Realloc Allocated by \r\n");
    std::fprintf(fp, "------ ---------- ---------- ---------- ---------- ---------- -------- ------- ------- --------------------------------------------------- \r\n");

    for (u32 i = 0; i < kHashSize; ++i)
    {
        for (const AllocUnit* unit = s_hashTable[i]; unit; unit = unit->m_pNext)
        {
            if (unit->m_bLibrary)
                continue;
            std::fprintf(fp, "%06u 0x%016llX 0x%08X 0x%016llX 0x%08X 0x%08X %-8s    %c       %c    %s\r\n",
                         unit->m_uAllocationNumber, AddressValue(unit->m_pReportedAddress),
                         unit->m_uReportedSize, AddressValue(unit->m_pActualAddress), unit->m_uActualSize,
                         CalcUnused(unit), TypeName(unit->m_uAllocationType),
                         unit->m_bBreakOnDealloc ? 'Y' : 'N', unit->m_bBreakOnRealloc ? 'Y' : 'N',
                         OwnerString(unit->m_szSourceFile, unit->m_uSourceLine, unit->m_szSourceFunc));
        }
    }
}

void MemTracker::DumpLeakReport()
{
    TrackerLock lock;
    // "w+b" truncates, so each report replaces the previous one.
    std::FILE* fp = OpenOutput(s_leakReport, kLeakFileName, "w+b");
    if (!fp)
        return;

    const std::tm lt = LocalTime();
    std::fprintf(fp, "%s\r\n", kBorderLine);
    std::fprintf(fp, "|                                          Memory leak report for:  %02d/%02d/%04d %02d:%02d:%02d                                            |\r\n",
                 lt.tm_mon + 1, lt.tm_mday, lt.tm_year + 1900, lt.tm_hour, lt.tm_min, lt.tm_sec);
    std::fprintf(fp, "%s\r\n", kBorderLine);
    std::fprintf(fp, "\r\n\r\n");

    // Only program units count as leaks; units from shared libraries are not in this count.
    const u32 leaks = s_stats.m_uTotalAllocUnitCount;
    if (leaks)
    {
        std::fprintf(fp, "%u memory leak%s found:\r\n", leaks, leaks == 1 ? "" : "s");
    }
    else
    {
        std::fprintf(fp, "Congratulations! No memory leaks found!\r\n");
        // Nothing is live: every record is back in the reservoir. Blocks of
        // shared libraries may still be, and keep their records.
        if (s_libraryUnitCount == 0)
            FreeReservoir();
    }
    std::fprintf(fp, "\r\n");

    if (leaks)
        DumpAllocations(fp);

    CloseOutput(s_leakReport, fp);
}
// overwrite chooses between truncating the file and appending to it, so successive reports can be
// gathered in one file.
void MemTracker::DumpMemoryReport(const char* path, bool overwrite)
{
    TrackerLock lock;
    std::FILE* fp = OpenOutput(s_memoryReport, path, overwrite ? "w+b" : "ab");
    if (!fp)
        return;

    const std::tm lt = LocalTime();
    std::fprintf(fp, "%s\r\n", kBorderLine);
    std::fprintf(fp, "|                                             Memory report for: %02d/%02d/%04d %02d:%02d:%02d                                               |\r\n",
                 lt.tm_mon + 1, lt.tm_mday, lt.tm_year + 1900, lt.tm_hour, lt.tm_min, lt.tm_sec);
    std::fprintf(fp, "%s\r\n", kBorderLine);
    std::fprintf(fp, "\r\n\r\n");

    WriteBoxedTitle(fp, "|                                                           T O T A L S                                                            |");
    std::fprintf(fp, "              Allocation unit count: %10s\r\n", InsertCommas(s_stats.m_uTotalAllocUnitCount));
    std::fprintf(fp, "            Reported to application: %s\r\n", MemorySizeString(s_stats.m_uTotalReportedMemory));
    std::fprintf(fp, "         Actual total memory in use: %s\r\n", MemorySizeString(s_stats.m_uTotalActualMemory));
    std::fprintf(fp, "           Memory tracking overhead: %s\r\n",
                 MemorySizeString(s_stats.m_uTotalActualMemory - s_stats.m_uTotalReportedMemory));
    std::fprintf(fp, "\r\n");

    WriteBoxedTitle(fp, "|                                                            P E A K S                                                             |");
    std::fprintf(fp, "              Allocation unit count: %10s\r\n", InsertCommas(s_stats.m_uPeakAllocUnitCount));
    std::fprintf(fp, "            Reported to application: %s\r\n", MemorySizeString(s_stats.m_uPeakReportedMemory));
    std::fprintf(fp, "                             Actual: %s\r\n", MemorySizeString(s_stats.m_uPeakActualMemory));
    std::fprintf(fp, "           Memory tracking overhead: %s\r\n",
                 MemorySizeString(s_stats.m_uPeakActualMemory - s_stats.m_uPeakReportedMemory));
    std::fprintf(fp, "\r\n");

    WriteBoxedTitle(fp, "|                                                      A C C U M U L A T E D                                                       |");
    std::fprintf(fp, "              Allocation unit count: %s\r\n", MemorySizeString(s_stats.m_uAccumulatedAllocUnitCount));
    std::fprintf(fp, "            Reported to application: %s\r\n", MemorySizeString(s_stats.m_uAccumulatedReportedMemory));
    std::fprintf(fp, "                             Actual: %s\r\n", MemorySizeString(s_stats.m_uAccumulatedActualMemory));
    std::fprintf(fp, "\r\n");

    WriteBoxedTitle(fp, "|                                                           U N U S E D                                                            |");
    std::fprintf(fp, "    Memory allocated but not in use: %s\r\n", MemorySizeString(CalcAllUnused()));
    std::fprintf(fp, "\r\n");

    DumpAllocations(fp);
    CloseOutput(s_memoryReport, fp);
}
// A comma goes before digit i when i > 0 and the number of digits from i to the end is a multiple
// of 3. For 1234567 (seven digits), commas go before i = 1 (six left) and i = 4 (three left),
// giving "1,234,567". The largest u32 needs 14 bytes with its commas and terminator.
const char* MemTracker::InsertCommas(u32 value)
{
    char digits[16];
    const int count = std::snprintf(digits, sizeof(digits), "%u", value);
    int o = 0;
    for (int i = 0; i < count; ++i)
    {
        if (i > 0 && (count - i) % 3 == 0)
            s_commaBuffer[o++] = ',';
        s_commaBuffer[o++] = digits[i];
    }
    s_commaBuffer[o] = '\0';
    return s_commaBuffer;
}

const char* MemTracker::MemorySizeString(u32 size)
{
    // The thresholds are strict: 1024 prints as "1,024 bytes", 2048 as "(   2.00K)", and exactly
    // 1048576 stays in kilobytes as "(1024.00K)".
    if (size > 1024 * 1024)
        std::snprintf(s_sizeBuffer, sizeof(s_sizeBuffer), "%10s (%7.2fM)", InsertCommas(size),
                      static_cast<double>(size) / (1024.0 * 1024.0));
    else if (size > 1024)
        std::snprintf(s_sizeBuffer, sizeof(s_sizeBuffer), "%10s (%7.2fK)", InsertCommas(size),
                      static_cast<double>(size) / 1024.0);
    else
        std::snprintf(s_sizeBuffer, sizeof(s_sizeBuffer), "%10s bytes     ", InsertCommas(size));
    return s_sizeBuffer;
}

} // namespace Vorm
