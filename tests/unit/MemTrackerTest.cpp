/*
 * Tests the memory tracker in two ways. From outside, it runs the probe program in a fresh folder
 * and reads its memory.log, its leak report and its standard error. Inside this process, it calls
 * the tracker's allocate, release, validate and report functions directly. Helpers split the CR LF
 * logs into lines, match them against masks with digit and hex placeholders, and rebuild the
 * header, report heads, addresses and owner texts the tracker writes. The in-process tests compare
 * statistics taken before and after an action, so they hold whatever other blocks the process
 * keeps.
 */
#include "Core/Memory/MemTracker.h"

#include "ModelTestFiles.h"
#include "ProbeRun.h"
#include "TrackerLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using Vorm::MemTracker;

namespace {

// Defeats new/delete elision for blocks a test only inspects.
void* volatile g_sink;
// Never assigned, so it holds null in a form the compiler cannot fold away; LogEveryKind deletes
// it.
void* volatile g_null;

// Splits on CR LF; a text not ending in CR LF yields a last line "<no crlf>".
std::vector<std::string> CrLfLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each CR LF found ends a line, and start moves past its two characters. For example, "a\r\nb"
    // yields "a", and since start (3) is not the size (4), it then yields "<no crlf>". An empty
    // text yields no lines.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start != text.size())
        lines.push_back("<no crlf>");
    return lines;
}

// Same length, and each mask character matches: '#' a decimal digit, '%' an
// upper-case hex digit, '?' anything, every other character itself.
bool Fits(const std::string& text, const std::string& mask)
{
    // A length mismatch fails at once, so a mask also fixes the text's length.
    if (text.size() != mask.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        // For example, the mask "0x%%" accepts "0x1F" but not "0x1f", and "#" accepts only '0' to
        // '9'.
        const bool ok = mask[i] == '#'   ? (c >= '0' && c <= '9')
                        : mask[i] == '%' ? ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))
                                         : (mask[i] == '?' || mask[i] == c);
        if (!ok)
            return false;
    }
    return true;
}

// The prefix "0x" followed by sixteen upper-case hex digits, as Hex writes it.
const std::string kHexAddress = "0x%%%%%%%%%%%%%%%%";
const std::string kDateTime = "##/##/#### ##:##:##";

// An address as the log and the reports write it.
std::string Hex(const void* p)
{
    char text[24];
    // The format %016llX pads to sixteen upper-case digits, so every result fits kHexAddress; 24
    // bytes hold "0x", the digits and the terminator.
    std::snprintf(text, sizeof(text), "0x%016llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
    return text;
}

std::string Owner(const char* file, unsigned line, const char* function)
{
    char text[128];
    std::snprintf(text, sizeof(text), "%s(%05u)::%s", file, line, function);
    return text;
}

ProbeRun RunMemTrackProbe(const std::string& mode)
{
    // VORM_PROBE_DIR is a string literal, joined to the program name at compile time.
    return RunProbe(VORM_PROBE_DIR "/memtrack_probe", mode);
}

const std::string kDashes(80, '-');
// Two spaces around 130 dashes, 132 characters in all; the title lines checked below fill the same
// 130 columns between their bars.
const std::string kBorder = " " + std::string(130, '-') + " ";
const std::size_t kHeaderLines = 28;
// The three head lines of the leak table; the memory report's unit list starts with the same head.
const char* const kTableHead[] = {
    "Alloc.   Addr       Size       Addr       Size                        BreakOn BreakOn              ",
    "Number Reported   Reported    Actual     Actual     Unused    Method  Dealloc Realloc Allocated by ",
    "------ ---------- ---------- ---------- ---------- ---------- -------- ------- ------- --------------------------------------------------- "};

// The header every run starts "memory.log" with; returns the lines after it.
std::vector<std::string> AfterHeader(const std::vector<std::string>& log)
{
    // This list has kHeaderLines (28) entries. Entry 2 only holds a place, because the date line
    // is matched by a mask instead.
    const std::vector<std::string> fixed = {
        kDashes, "", "<date>", kDashes, "",
        "This file contains a log of all memory operations performed during the last run.", "",
        "Interrogate this file to track errors or to help track down memory-related",
        "issues. You can do this by tracing the allocations performed by a specific owner",
        "or by tracking a specific address through a series of allocations and", "reallocations.", "",
        "There is a lot of useful information here which, when used creatively, can be",
        "extremely helpful.", "", "Note that the following guides are used throughout this file:", "",
        "   [!] - Error", "   [+] - Allocation", "   [~] - Reallocation", "   [-] - Deallocation",
        "   [I] - Generic information",
        "   [F] - Failure induced for the purpose of stress-testing your application",
        "   [D] - Information used for debugging this memory manager", "",
        "...so, to find all errors in the file, search for \"[!]\"", "", kDashes};
    EXPECT_GE(log.size(), kHeaderLines);
    // A log shorter than the header has already failed the check above; returning nothing avoids
    // reading past its end.
    if (log.size() < kHeaderLines)
        return {};
    for (std::size_t i = 0; i < kHeaderLines; ++i)
    {
        if (i == 2) // asctime's text ends in its own line feed
            EXPECT_TRUE(Fits(log[i], "      memory.log - Memory logging file created on ??? ??? ?# ##:##:## ####\n"))
                << log[i];
        else
            EXPECT_EQ(fixed[i], log[i]) << "header line " << i + 1;
    }
    return std::vector<std::string>(log.begin() + kHeaderLines, log.end());
}

// Checks the leak report's fixed head and returns the lines after it.
std::vector<std::string> LeakBody(const std::vector<std::string>& report)
{
    // The fixed head is five lines: a border, the dated title, a border and two empty lines.
    EXPECT_GE(report.size(), 5u);
    if (report.size() < 5)
        return {};
    EXPECT_EQ(kBorder, report[0]);
    // The title is centred: 42 spaces, the 25-character label, the 19-character date and 44 spaces
    // make 130 columns, matching kBorder.
    EXPECT_TRUE(Fits(report[1], "|" + std::string(42, ' ') + "Memory leak report for:  " + kDateTime +
                                    std::string(44, ' ') + "|"))
        << report[1];
    EXPECT_EQ(kBorder, report[2]);
    EXPECT_EQ("", report[3]);
    EXPECT_EQ("", report[4]);
    return std::vector<std::string>(report.begin() + 5, report.end());
}

// The error and information lines "memory.log" gets while f runs.
template <typename F>
std::vector<std::string> ReportsOf(F f)
{
    std::vector<std::string> reports;
    // Only lines starting "[!]" or "[I]" are kept; allocation, reallocation and release lines are
    // dropped.
    for (const std::string& line : CrLfLines(TrackerLogOf(f)))
        if (line.compare(0, 3, "[!]") == 0 || line.compare(0, 3, "[I]") == 0)
            reports.push_back(line);
    return reports;
}

} // namespace

// --- whole runs of a probe program in a fresh directory ---------------------

TEST(MemTrackerProbe, LeakReportAtExit)
{
    // "late" frees its block after the tracker's own destruction wrote the
    // report; "mismatch" frees a new[] block with delete.
    for (const char* mode : {"clean", "late", "mismatch"})
    {
        SCOPED_TRACE(mode);
        // Each mode runs in its own new folder, so no log carries over from an earlier mode.
        const ProbeRun run = RunMemTrackProbe(mode);
        ASSERT_EQ(0, run.status) << run.err;
        EXPECT_TRUE(AfterHeader(CrLfLines(run.memoryLog)).empty());
        EXPECT_EQ((std::vector<std::string>{"Congratulations! No memory leaks found!", ""}), LeakBody(CrLfLines(run.leakLog)));
        // The test requires the mismatch break text on standard error in "mismatch" mode, and in
        // no other mode.
        const bool breaks = run.err.find("allocation and release forms do not match") != std::string::npos;
        EXPECT_EQ(std::string(mode) == "mismatch", breaks) << run.err;
    }

    const ProbeRun run = RunMemTrackProbe("leak");
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_TRUE(AfterHeader(CrLfLines(run.memoryLog)).empty());
    const std::vector<std::string> body = LeakBody(CrLfLines(run.leakLog));
    // Six body lines: the count, a blank line, the three table-head lines and one row.
    ASSERT_EQ(6u, body.size());
    EXPECT_EQ("1 memory leak found:", body[0]);
    EXPECT_EQ("", body[1]);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(kTableHead[i], body[2 + i]);
    const std::string& row = body[5];
    // A new of an int is reported as 4 bytes but takes 0x24 (36) actual bytes, which is 32 guard
    // bytes around it. Both flags are "N".
    const std::string fixed = "000001 " + kHexAddress + " 0x00000004 " + kHexAddress +
                              " 0x00000024 0x00000000 new         N       N    ";
    ASSERT_GT(row.size(), fixed.size());
    EXPECT_TRUE(Fits(row.substr(0, fixed.size()), fixed)) << row;
    // Offsets 9 and 39 are where the hex digits of the reported and actual addresses start. The
    // reported address lies 16 bytes, the leading guard, past the actual one.
    EXPECT_EQ(std::stoull(row.substr(9, 16), nullptr, 16), std::stoull(row.substr(39, 16), nullptr, 16) + 16);
    // The probe prints the source line of its VORM_NEW on stdout, so the owner's line is taken
    // from run.out.
    EXPECT_EQ(Owner("memtrack_probe.cpp", std::atoi(run.out.c_str()), "Vorm::Probe::Leak"),
              row.substr(fixed.size()));
}

// Worker threads churn blocks beside the main thread's kept ones (the probe
// fails when a block has another thread's owner): nothing is damaged, and the
// report lists exactly the kept blocks. The ThreadSanitizer build fails on
// any data race it sees.
TEST(MemTrackerProbe, ThreadsChurnBesideTheKeptBlocks)
{
    // The ThreadSanitizer build of the probe is added only when VORM_TSAN_PROBE is defined.
    for (const char* probe : {"memtrack_probe",
#ifdef VORM_TSAN_PROBE
                              "memtrack_probe_tsan"
#endif
         })
    {
        SCOPED_TRACE(probe);
        const ProbeRun run = RunProbe(std::string(VORM_PROBE_DIR "/") + probe, "threads");
        ASSERT_EQ(0, run.status) << run.err;
        // Standard error must be empty, so neither the tracker nor ThreadSanitizer may have
        // reported anything.
        EXPECT_EQ("", run.err);
        EXPECT_TRUE(AfterHeader(CrLfLines(run.memoryLog)).empty());
        const std::vector<std::string> body = LeakBody(CrLfLines(run.leakLog));
        // Five head lines plus one row for each of the 64 blocks the main thread kept.
        ASSERT_EQ(5u + 64u, body.size());
        EXPECT_EQ("64 memory leaks found:", body[0]);
        // The allocation number is masked with "######" because the workers' churn shifts it.
        // Every row must name Keep, whose owner was set with SetOwner just before a plain new.
        const std::string row = "###### " + kHexAddress + " 0x00000004 " + kHexAddress +
                                " 0x00000024 0x00000000 new         N       N    " +
                                Owner("memtrack_probe.cpp", std::atoi(run.out.c_str()), "Vorm::Probe::Keep");
        for (std::size_t i = 5; i < body.size(); ++i)
            EXPECT_TRUE(Fits(body[i], row)) << body[i];
    }
}

// A log file that cannot be opened (here a directory in its place, which
// stops even a writer that may write anywhere) is reported once, not for
// every line or report that is lost.
TEST(MemTrackerProbe, ALogThatCannotBeOpenedIsReportedOnce)
{
    // create_directories makes memory.log and memleaks.log non-empty directories, so neither log
    // can be opened as a file.
    const ProbeRun run = RunProbe(VORM_PROBE_DIR "/memtrack_probe", "mismatch", [](const TempFolder& folder) {
        for (const char* log : {"memory.log/keep", "memleaks.log/keep"})
            std::filesystem::create_directories(folder.Path(log));
    });
    ASSERT_EQ(0, run.status) << run.err;
    // For the header's lines and the break's "[!]" lines, then the report at exit.
    const std::string prefix = "MemTracker: debugger break (no debugger attached): ";
    // Exactly three messages, in this order: the open failure of memory.log once, the mismatch
    // break, and the open failure of memleaks.log once.
    EXPECT_EQ(prefix + "cannot open memory.log: its lines are lost until it opens\n" + prefix +
                  "allocation and release forms do not match\n" + prefix +
                  "cannot open memleaks.log: the leak report is lost until it opens\n",
              run.err);
}

// A log on a full file system (a tiny tmpfs, filled, in a mount namespace of
// the probe's own) is reported once, not for every line lost or every
// rewrite of the leak report ("late" rewrites it after the tracker is gone).
TEST(MemTrackerProbe, ALogThatCannotBeWrittenIsReportedOnce)
{
    // unshare -rm gives the shell a user and mount namespace of its own. The shell mounts a 16 KiB
    // tmpfs on "full", fills it with zeros, and then execs the probe: $0 is the probe path and
    // "$@" the mode. out.txt and err.txt are opened by the outer shell in the folder, outside the
    // tmpfs.
    const std::string onFullTmpfs = "unshare -rm sh -c 'mount -t tmpfs -o size=16k tmpfs full && cd full || exit 1; "
                                    "cat /dev/zero > fill 2> /dev/null; exec \"$0\" \"$@\"'";
    const ProbeRun run = RunProbe(
        VORM_PROBE_DIR "/memtrack_probe", "late",
        [](const TempFolder& folder) { std::filesystem::create_directory(folder.Path("full")); }, onFullTmpfs);
    ASSERT_EQ(0, run.status) << run.err;
    const std::string prefix = "MemTracker: debugger break (no debugger attached): cannot write ";
    // Each log's write failure appears once, with strerror's text, even though "late" rewrites the
    // leak report after the tracker is gone.
    EXPECT_EQ(prefix + "memory.log: No space left on device; its lines are lost until a write succeeds\n" + prefix +
                  "memleaks.log: No space left on device; the leak report is lost until a write succeeds\n",
              run.err);
}

// --- in-process checks -------------------------------------------------------

namespace Vorm {
namespace NameProbe {

// Each member returns VORM_FUNCTION_NAME from a different kind of function: a constructor, a
// method, a call operator and a comparison operator.
struct Widget
{
    Widget() : m_szCtor(VORM_FUNCTION_NAME) {}
    const char* Method() const { return VORM_FUNCTION_NAME; }
    const char* operator()(int) const { return VORM_FUNCTION_NAME; }
    const char* operator<(const Widget&) const { return VORM_FUNCTION_NAME; }
    const char* m_szCtor;
};

// A member of a class template, to show that template arguments are left out of the name.
template <class T>
struct Holder
{
    const char* Get() const { return VORM_FUNCTION_NAME; }
};

template <class T>
const char* Free(T) { return VORM_FUNCTION_NAME; }

const char* InLambda()
{
    auto inner = [](int) { return VORM_FUNCTION_NAME; };
    return inner(0);
}

// Holds the line of MakeBytes just below, so the damage report's owner line can be checked.
const unsigned kBytesLine = __LINE__ + 1;
char* MakeBytes() { return VORM_NEW char[10]; }

// One of each logged kind of operation; line[] gets their source lines.
MemTracker::u32 LogEveryKind(unsigned (&line)[4], const void*& block)
{
    // Each line[] entry is set just before the statement it names, so __LINE__ + 1 is that
    // statement's line.
    line[0] = __LINE__ + 1;
    int* p = VORM_NEW int(7);
    block = p;
    // The number is read before the delete, since the released unit can no longer be found.
    const MemTracker::u32 number = MemTracker::FindAllocUnit(p)->m_uAllocationNumber;
    line[1] = __LINE__ + 1;
    VORM_DELETE p;
    int* none = static_cast<int*>(g_null);
    VORM_DELETE none; // g++ calls no operator delete here; the owner is reset all the same
    line[2] = __LINE__ + 1;
    // This owner labels the release of null that follows, logged as "delete of NULL".
    MemTracker::SetOwner(__FILE__, __LINE__, VORM_FUNCTION_NAME);
    ::operator delete(g_null);
    line[3] = __LINE__ + 1;
    // Two SetOwner calls with no operation between them make the tracker note a possible
    // destructor chain, naming the first of the two as the previous owner.
    MemTracker::SetOwner(__FILE__, __LINE__, VORM_FUNCTION_NAME);
    MemTracker::SetOwner(__FILE__, __LINE__, VORM_FUNCTION_NAME);
    // Leaves no owner pending, so a later untagged allocation gets none.
    MemTracker::ResetGlobals();
    return number;
}

} // namespace NameProbe
} // namespace Vorm

TEST(MemTracker, FunctionNamesAreQualifiedWithoutSignatureNoise)
{
    using namespace Vorm::NameProbe;
    const Widget w;
    EXPECT_STREQ("Vorm::NameProbe::Widget::Widget", w.m_szCtor);
    EXPECT_STREQ("Vorm::NameProbe::Widget::Method", w.Method());
    EXPECT_STREQ("Vorm::NameProbe::Widget::operator()", w(1));
    EXPECT_STREQ("Vorm::NameProbe::Widget::operator<", w < w);
    // Template arguments are dropped: Holder<std::vector<int>> reports plain "Holder::Get", and
    // Free(2.5) reports "Free".
    EXPECT_STREQ("Vorm::NameProbe::Holder::Get", Holder<std::vector<int>>().Get());
    EXPECT_STREQ("Vorm::NameProbe::Free", Free(2.5));
    EXPECT_STREQ("Vorm::NameProbe::InLambda", InLambda());
    EXPECT_EQ(w.Method(), w.Method()); // static text, no per-call buffer
}

// The owner texts, sizes and type of a unit are pinned by the damage report below.
TEST(MemTracker, UnitsRecordNumberAndStatistics)
{
    const MemTracker::Statistics s0 = MemTracker::GetMemoryStatistics();
    char* p = Vorm::NameProbe::MakeBytes();
    // This plain new carries no owner, which is why the test checks its source line as 0.
    int* q = new int(6); // no owner set: the previous one was reset
    g_sink = q;
    const MemTracker::Statistics s1 = MemTracker::GetMemoryStatistics();
    const MemTracker::AllocUnit* a = MemTracker::FindAllocUnit(p);
    const MemTracker::AllocUnit* b = MemTracker::FindAllocUnit(q);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(0u, b->m_uSourceLine); // the "??" texts are checked with reused records
    // q is the next allocation after p, so the numbers are consecutive.
    EXPECT_EQ(a->m_uAllocationNumber + 1, b->m_uAllocationNumber);
    EXPECT_EQ(s0.m_uAccumulatedAllocUnitCount + 2, s1.m_uAccumulatedAllocUnitCount);
    EXPECT_EQ(s0.m_uTotalAllocUnitCount + 2, s1.m_uTotalAllocUnitCount);
    // Reported bytes grow by 10 characters plus 4 for the int, 14 in all.
    EXPECT_EQ(s0.m_uTotalReportedMemory + 14, s1.m_uTotalReportedMemory);
    // Each unit adds 32 guard bytes: (10 + 32) + (4 + 32) = 78 actual bytes.
    EXPECT_EQ(s0.m_uTotalActualMemory + 78, s1.m_uTotalActualMemory);
    EXPECT_EQ(s0.m_uAccumulatedActualMemory + 78, s1.m_uAccumulatedActualMemory);
    EXPECT_GE(s1.m_uPeakActualMemory, s1.m_uTotalActualMemory);
    delete q;
    VORM_DELETE[] p;
    const MemTracker::Statistics s2 = MemTracker::GetMemoryStatistics();
    EXPECT_EQ(s0.m_uTotalAllocUnitCount, s2.m_uTotalAllocUnitCount);
    EXPECT_EQ(s0.m_uTotalActualMemory, s2.m_uTotalActualMemory);
    // The accumulated total keeps the released bytes; only the live totals go back down.
    EXPECT_EQ(s1.m_uAccumulatedActualMemory, s2.m_uAccumulatedActualMemory);
}

TEST(MemTracker, AlwaysLogAllWritesEveryOperation)
{
    unsigned line[4];
    const void* block = nullptr;
    MemTracker::u32 number = 0;
    const std::vector<std::string> log =
        CrLfLines(TrackerLogOf([&] { number = Vorm::NameProbe::LogEveryKind(line, block); }));
    const char* const function = "Vorm::NameProbe::LogEveryKind";
    char head[64];
    // %05u pads the allocation number to five digits, as the log writes it.
    std::snprintf(head, sizeof(head), "[+] %05u      new of size 0x00000004(00000004) by ", number);
    const std::vector<std::string> expected = {
        head + Owner("MemTrackerTest.cpp", line[0], function),
        "[+] ---->             addr " + Hex(block),
        "[-] -----   delete of addr " + Hex(block) + "           by " + Owner("MemTrackerTest.cpp", line[1], function),
        // The null VORM_DELETE before it reset the owner: no destructor-chain note.
        "[-] -----   delete of NULL                      by " + Owner("MemTrackerTest.cpp", line[2], function),
        "[I] NOTE! Possible destructor chain: previous owner is " + Owner("MemTrackerTest.cpp", line[3], function)};
    // The whole log of the lambda must be exactly these five lines, in this order.
    EXPECT_EQ(expected, log);
}

TEST(MemTracker, ZeroByteNewHasOneByteGuardsAndUnusedWords)
{
    void* p = ::operator new(0);
    const MemTracker::AllocUnit* unit = MemTracker::FindAllocUnit(p);
    ASSERT_NE(nullptr, unit);
    // A zero-byte request is recorded as one byte, so its actual size is 1 + 32 = 33.
    EXPECT_EQ(1u, unit->m_uReportedSize);
    EXPECT_EQ(33u, unit->m_uActualSize);
    const unsigned char* actual = static_cast<const unsigned char*>(unit->m_pActualAddress);
    for (int i = 0; i < 4; ++i)
    {
        std::uint32_t pre, post;
        // Four 0xBAADF00D words fill the 16 bytes before the block, and four 0xDEADC0DE words the
        // 16 after it, starting at offset 17.
        std::memcpy(&pre, actual + 4 * i, 4);
        std::memcpy(&post, actual + 17 + 4 * i, 4); // unaligned, right after the one byte
        EXPECT_EQ(0xBAADF00Du, pre);
        EXPECT_EQ(0xDEADC0DEu, post);
    }
    EXPECT_EQ(0xCE, actual[16]); // the lowest byte of 0xFEEDFACE
    ::operator delete(p);

    char* q = new char[10];
    g_sink = q;
    unit = MemTracker::FindAllocUnit(q);
    ASSERT_NE(nullptr, unit);
    EXPECT_EQ(8u, MemTracker::CalcUnused(unit)); // the word at 8 reaches into the guard
    // CalcUnused counts whole four-byte words that still hold the fill. Of 10 bytes, the words at
    // 0 and 4 count (8 bytes); writing q[5] spoils the word at 4, leaving 4.
    q[5] = 1;
    EXPECT_EQ(4u, MemTracker::CalcUnused(unit));
    delete[] q;
}

// Lengths around the 16-byte stores and the wide fill, and records that
// come back from the reservoir after a long owner text.
TEST(MemTracker, WipeCoversEveryLengthAndReusedRecordsAreClean)
{
    const std::uint32_t unused = 0xFEEDFACEu;
    // The bytes of 0xFEEDFACE as they lie in memory, which is the order the fill takes.
    unsigned char pattern[4];
    std::memcpy(pattern, &unused, 4);
    const char* const longFile = "dir/a_source_file_name_longer_than_thirty_nine_characters.cpp";
    const char* const longFunc = "Ns::SomeClass::AFunctionNameLongerThanThirtyNineCharacters";
    // The lengths sit at, just below and just above 4, 16, 256 and other multiples, and include
    // odd remainders.
    for (std::size_t n : {1u, 3u, 4u, 5u, 15u, 16u, 17u, 19u, 20u, 33u, 255u, 256u, 257u, 259u, 1027u})
    {
        void* p = MemTracker::Allocate(longFile, 7, longFunc, MemTracker::AT_Malloc, n);
        ASSERT_NE(nullptr, p);
        const MemTracker::AllocUnit* unit = MemTracker::FindAllocUnit(p);
        const unsigned char* bytes = static_cast<const unsigned char*>(p);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < n; ++i)
            wrong += bytes[i] != pattern[i % 4];
        EXPECT_EQ(0u, wrong) << n;
        EXPECT_TRUE(MemTracker::ValidateAllocUnit(unit)) << n;
        // The long source path is stored cut to 39 characters in a 40-byte field.
        EXPECT_EQ(39u, std::strlen(unit->m_szSourceFile));
        // The release returns the record, so the new[] just below can take it back.
        MemTracker::Deallocate("??", 0, "??", MemTracker::AT_Free, p);

        char* q = new char[n];
        g_sink = q;
        unit = MemTracker::FindAllocUnit(q);
        const char field[40] = "??";
        EXPECT_EQ(0, std::memcmp(field, unit->m_szSourceFile, sizeof(field))) << n;
        EXPECT_EQ(0, std::memcmp(field, unit->m_szSourceFunc, sizeof(field))) << n;
        EXPECT_FALSE(unit->m_bBreakOnDealloc);
        delete[] q;
    }
}

TEST(MemTracker, GuardDamageIsFoundByValidationAndOnRelease)
{
    // copy keeps the unit's fields after its release, for building the expected report lines.
    MemTracker::AllocUnit copy{};
    testing::internal::CaptureStderr();
    const std::vector<std::string> reports = ReportsOf([&] {
        const MemTracker::u32 units = MemTracker::GetMemoryStatistics().m_uTotalAllocUnitCount;
        char* a = Vorm::NameProbe::MakeBytes();
        g_sink = a;
        const MemTracker::AllocUnit* unit = MemTracker::FindAllocUnit(a);
        copy = *unit;
        EXPECT_TRUE(MemTracker::ValidateAllocUnit(unit));
        // ValidateAllAllocUnits returns true when it finds a problem, unlike ValidateAllocUnit,
        // which returns true for a sound unit.
        EXPECT_FALSE(MemTracker::ValidateAllAllocUnits());
        char* raw = static_cast<char*>(unit->m_pActualAddress);
        // Offset 15 of the actual block is the last byte of the 16-byte leading guard.
        const char saved = raw[15];
        raw[15] = 0; // one before the start
        EXPECT_TRUE(MemTracker::ValidateAllAllocUnits());
        raw[15] = saved;
        EXPECT_TRUE(MemTracker::ValidateAllocUnit(unit));
        // The write goes through g_sink, a pointer the compiler cannot trace back to a.
        static_cast<char*>(g_sink)[10] = 'x'; // one past the end
        EXPECT_FALSE(MemTracker::ValidateAllocUnit(unit));
        delete[] a;
        EXPECT_EQ(units, MemTracker::GetMemoryStatistics().m_uTotalAllocUnitCount); // released all the same
    });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("guard word underrun"));
    EXPECT_NE(std::string::npos, err.find("release of a damaged unit"));

    std::vector<std::string> expected;
    for (const char* kind : {"underrun", "overrun", "overrun"}) // the scan, the check, the release
    {
        expected.push_back(std::string("[!] A memory allocation unit was corrupt because of an ") + kind + ":");
        expected.push_back("[I]   Address (reported): " + Hex(copy.m_pReportedAddress));
        expected.push_back("[I]   Address (actual)  : " + Hex(copy.m_pActualAddress));
        // 10 bytes were requested and 42 are held, which adds the 32 guard bytes.
        expected.push_back("[I]   Size (reported)   : 0x0000000A (        10 bytes     )");
        expected.push_back("[I]   Size (actual)     : 0x0000002A (        42 bytes     )");
        expected.push_back("[I]   Owner             : MemTrackerTest.cpp(" +
                           std::to_string(Vorm::NameProbe::kBytesLine) + ")::Vorm::NameProbe::MakeBytes");
        expected.push_back("[I]   Allocation type   : new[]");
        expected.push_back("[I]   Allocation number : " + std::to_string(copy.m_uAllocationNumber));
    }
    // The scan's summary line comes after the first eight-line report, which the scan itself
    // wrote.
    expected.insert(expected.begin() + 8,
                    "[!] While validting all allocation units, 1 allocation unit(s) were found to have problems");
    EXPECT_EQ(expected, reports);
}

TEST(MemTracker, MallocFamilyReallocateKeepsDataAndWipesGrowth)
{
    const std::string longName = "Vorm::AVeryLongNamespace::AVeryLongClass::AVeryLongFunction";
    // The path is cut after its backslash, keeping only "plain.cpp".
    char* p = static_cast<char*>(MemTracker::Allocate("dir\\plain.cpp", 7, "Grow", MemTracker::AT_Calloc, 8));
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ("plain.cpp", MemTracker::FindAllocUnit(p)->m_szSourceFile);
    // The calloc type hands out zeroed bytes, not the fill pattern.
    EXPECT_EQ(std::string(8, '\0'), std::string(p, 8));
    std::memcpy(p, "abcdefgh", 8);
    const MemTracker::u32 firstNumber = MemTracker::FindAllocUnit(p)->m_uAllocationNumber;

    const std::string longFile = "x/a_file_name_that_is_longer_than_thirty_nine.cpp";
    p = static_cast<char*>(
        MemTracker::Reallocate(longFile.c_str(), 9, longName.c_str(), MemTracker::AT_Realloc, 4096, p));
    ASSERT_NE(nullptr, p);
    const MemTracker::AllocUnit* unit = MemTracker::FindAllocUnit(p);
    ASSERT_NE(nullptr, unit);
    EXPECT_EQ("abcdefgh", std::string(p, 8));
    EXPECT_EQ(4096u, unit->m_uReportedSize);
    EXPECT_EQ(MemTracker::AT_Realloc, unit->m_uAllocationType);
    // The file name keeps what follows the last slash, cut to 39 characters: substr(2, 39) of
    // "x/...".
    EXPECT_EQ(longFile.substr(2, 39), unit->m_szSourceFile);
    EXPECT_EQ(longName.substr(0, 39), unit->m_szSourceFunc);
    EXPECT_GT(unit->m_uAllocationNumber, firstNumber);
    // 4096 - 8 = 4088 grown bytes still hold the fill; the first 8 bytes carry the copied data.
    EXPECT_EQ(4096u - 8, MemTracker::CalcUnused(unit)); // only the grown part is wiped
    MemTracker::Deallocate(nullptr, 0, nullptr, MemTracker::AT_Free, p);
    // After the release, the address is no longer known to the tracker.
    EXPECT_FALSE(MemTracker::ValidateAddress(p));
}

TEST(MemTracker, ReallocatedUnitLeavesTheMiddleOfItsBucketChain)
{
    // Enough small blocks that buckets hold several units each.
    std::vector<void*> blocks;
    for (int i = 0; i < 6000; ++i)
        blocks.push_back(MemTracker::Allocate("f.cpp", 1, "F", MemTracker::AT_Malloc, 16));
    void* inner = nullptr;
    for (void* p : blocks)
    {
        const MemTracker::AllocUnit* unit = MemTracker::FindAllocUnit(p);
        // A unit with both neighbours sits inside its bucket chain, not at either end of it.
        if (unit->m_pPrev && unit->m_pNext)
        {
            inner = p;
            break;
        }
    }
    ASSERT_NE(nullptr, inner);
    const MemTracker::AllocUnit* before = MemTracker::FindAllocUnit(inner)->m_pPrev;
    const MemTracker::AllocUnit* after = MemTracker::FindAllocUnit(inner)->m_pNext;

    void* moved = MemTracker::Reallocate("f.cpp", 2, "F", MemTracker::AT_Realloc, 100000, inner);
    ASSERT_NE(nullptr, moved);
    ASSERT_NE(inner, moved);
    EXPECT_EQ(after, before->m_pNext); // the old neighbours are joined
    EXPECT_EQ(before, after->m_pPrev);
    EXPECT_NE(nullptr, MemTracker::FindAllocUnit(moved));
    EXPECT_FALSE(MemTracker::ValidateAllAllocUnits()); // chains and unit count agree

    // The list is updated so the moved block is released at its new address.
    for (void*& p : blocks)
        if (p == inner)
            p = moved;
    for (void* p : blocks)
        MemTracker::Deallocate("f.cpp", 3, "F", MemTracker::AT_Free, p);
    EXPECT_FALSE(MemTracker::ValidateAllAllocUnits());
}

// Unknown addresses, and sizes whose actual size would not fit the unit's field.
TEST(MemTracker, RefusedRequestsChangeNothing)
{
    int local = 0x12345678;
    void* small = MemTracker::Allocate("f.cpp", 1, "F", MemTracker::AT_Malloc, 8);
    // tooBig plus the 32 guard bytes is 0x100000000, one past what a 32-bit size can hold.
    const std::size_t tooBig = std::size_t(0xFFFFFFFFu) - 31;
    MemTracker::Statistics before, after;
    std::string caught = "no exception";
    testing::internal::CaptureStderr();
    const std::vector<std::string> reports = ReportsOf([&] {
        before = MemTracker::GetMemoryStatistics();
        EXPECT_EQ(nullptr, MemTracker::FindAllocUnit(&local));
        MemTracker::Deallocate("f.cpp", 1, "F", MemTracker::AT_Delete, &local);
        EXPECT_EQ(nullptr, MemTracker::Reallocate("f.cpp", 1, "F", MemTracker::AT_Realloc, 8, &local));
        MemTracker::BreakOnDealloc(&local) = true; // a harmless stand-in, not a crash
        MemTracker::BreakOnRealloc(&local) = true;
        EXPECT_EQ(nullptr, MemTracker::Allocate("f.cpp", 1, "F", MemTracker::AT_Malloc, tooBig));
        EXPECT_EQ(nullptr, MemTracker::Reallocate("f.cpp", 1, "F", MemTracker::AT_Realloc, tooBig, small));
        // The nothrow form returns null, while plain new[] throws std::bad_alloc, whose what()
        // text is checked below.
        EXPECT_EQ(nullptr, ::operator new(tooBig, std::nothrow));
        try
        {
            g_sink = ::operator new[](tooBig);
        }
        catch (const std::bad_alloc& e)
        {
            caught = e.what();
        }
        after = MemTracker::GetMemoryStatistics();
    });
    // A live block with its break flag set; deleting it makes the tracker print its break message.
    int* p = new int(1);
    g_sink = p;
    MemTracker::BreakOnDealloc(p) = true;
    delete p;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("release of an unknown address"));
    EXPECT_NE(std::string::npos, err.find("break on deallocation"));
    EXPECT_EQ(0x12345678, local);
    EXPECT_EQ("bad allocation", caught);
    EXPECT_EQ(before.m_uTotalAllocUnitCount, after.m_uTotalAllocUnitCount);
    EXPECT_EQ(before.m_uTotalActualMemory, after.m_uTotalActualMemory);
    EXPECT_EQ(8u, MemTracker::FindAllocUnit(small)->m_uReportedSize);
    MemTracker::Deallocate("f.cpp", 1, "F", MemTracker::AT_Free, small);
    const std::string oom = "[!] Request for allocation failed. Out of memory.";
    // Six reports in call order: the unknown delete, the unknown realloc, then out of memory for
    // Allocate, Reallocate, nothrow new and new[]. The calls that set the flags add no line.
    EXPECT_EQ((std::vector<std::string>{"[!] Request to deallocate RAM that was never allocated",
                                         "[!] Request to reallocate RAM that was never allocated", oom,
                                         "[!] Request for reallocation failed. Out of memory.", oom, oom}),
              reports);
}

TEST(MemTracker, OverAlignedNewIsTracked)
{
    struct alignas(64) Wide
    {
        char m_data[100];
    };
    const MemTracker::u32 units = MemTracker::GetMemoryStatistics().m_uTotalAllocUnitCount;
    Wide* w = new Wide;
    g_sink = w;
    // The tracked block must still honour the 64-byte alignment of Wide.
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(w) % 64);
    EXPECT_EQ(units + 1, MemTracker::GetMemoryStatistics().m_uTotalAllocUnitCount);
    std::memset(w->m_data, 0, sizeof(w->m_data));
    EXPECT_FALSE(MemTracker::ValidateAllAllocUnits());
    delete w;
    EXPECT_EQ(units, MemTracker::GetMemoryStatistics().m_uTotalAllocUnitCount);
}

// A report that cannot be written is reported once, until one is written again.
TEST(MemTracker, AMemoryReportThatCannotBeWrittenIsReportedOnce)
{
    const std::string written = testing::TempDir() + "vorm_memreport_full.log";
    const std::string lost = "MemTracker: debugger break (no debugger attached): cannot write the memory report "
                             "file: No space left on device; the memory report is lost until a write succeeds\n";
    // /dev/full fails every write. The first failure is reported and a repeat is not, and a
    // successful write to a real file arms the message again.
    const std::pair<std::string, std::string> rows[] = {
        {"/dev/full", lost}, {"/dev/full", ""}, {written, ""}, {"/dev/full", lost}, {written, ""}};
    for (const auto& row : rows)
    {
        testing::internal::CaptureStderr();
        MemTracker::DumpMemoryReport(row.first.c_str(), true);
        // &row - rows is the index of the row.
        EXPECT_EQ(row.second, testing::internal::GetCapturedStderr()) << "row " << &row - rows;
    }
    std::remove(written.c_str());
}

TEST(MemTracker, NumberTextsAndMemoryReport)
{
    EXPECT_STREQ("999", MemTracker::InsertCommas(999));
    EXPECT_STREQ("1,000", MemTracker::InsertCommas(1000));
    // Commas go every three digits, up to the largest 32-bit value.
    EXPECT_STREQ("4,294,967,295", MemTracker::InsertCommas(4294967295u));
    EXPECT_STREQ("     1,024 bytes     ", MemTracker::MemorySizeString(1024));
    // Sizes up to 1024 are shown as bytes; above that the value is divided by 1024, so 1025 shows
    // as 1.00K, and sizes above 1,048,576 switch to M.
    EXPECT_STREQ("     1,025 (   1.00K)", MemTracker::MemorySizeString(1025));
    EXPECT_STREQ(" 1,048,576 (1024.00K)", MemTracker::MemorySizeString(1048576));
    EXPECT_STREQ(" 1,048,577 (   1.00M)", MemTracker::MemorySizeString(1048577));

    const std::string path = testing::TempDir() + "vorm_memreport.log";
    const MemTracker::Statistics s = MemTracker::GetMemoryStatistics();
    MemTracker::DumpMemoryReport(path.c_str(), true);
    const std::vector<std::string> lines = CrLfLines(ModelTestFiles::ReadText(path));
    std::remove(path.c_str());
    // 33 fixed lines, the three table-head lines, and then one line for each live unit.
    ASSERT_EQ(33u + 3 + s.m_uTotalAllocUnitCount, lines.size());
    // 45 spaces, the 19-character label, the 19-character date and 47 spaces make the 130 columns
    // between the bars.
    EXPECT_TRUE(Fits(lines[1], "|" + std::string(45, ' ') + "Memory report for: " + kDateTime +
                                   std::string(47, ' ') + "|"))
        << lines[1];
    EXPECT_EQ("|" + std::string(59, ' ') + "T O T A L S" + std::string(60, ' ') + "|", lines[6]);
    // The overhead is the actual total minus the reported total, formatted like any other size.
    EXPECT_EQ(std::string("           Memory tracking overhead: ") +
                  MemTracker::MemorySizeString(s.m_uTotalActualMemory - s.m_uTotalReportedMemory),
              lines[11]);
    // 54 spaces, the 21-character spaced heading and 55 spaces again fill 130 columns.
    EXPECT_EQ("|" + std::string(54, ' ') + "A C C U M U L A T E D" + std::string(55, ' ') + "|", lines[22]);
    EXPECT_EQ(std::string("              Allocation unit count: ") +
                  MemTracker::MemorySizeString(s.m_uAccumulatedAllocUnitCount),
              lines[24]);
    // The unit table starts at index 33 with the same head as the leak report.
    EXPECT_EQ(kTableHead[0], lines[33]);
}
