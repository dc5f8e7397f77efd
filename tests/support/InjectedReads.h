#ifndef VORM_TESTS_INJECTEDREADS_H
#define VORM_TESTS_INJECTEDREADS_H

#include "TempFolder.h"

#include <sys/types.h>

#include <string>

// strace attached to this test process while the object lives, making the
// reads of one file go wrong as a failing disk makes them: "error=EIO" (every
// read fails), "retval=0:when=2+" (the file ends after its first block),
// "error=EINTR:when=1" (the first read is interrupted). Real failed reads,
// seen by whatever code reads the file on this thread.
class InjectedReads
{
public:
    InjectedReads(const std::string& path, const std::string& fault);
    // Detaches strace; the file reads as before.
    ~InjectedReads();
    InjectedReads(const InjectedReads&) = delete;
    InjectedReads& operator=(const InjectedReads&) = delete;

    // False when strace could not attach (not installed, or not allowed to
    // trace): then nothing is injected.
    bool Attached() const { return m_attached; }

private:
    TempFolder m_folder;
    pid_t m_strace;
    bool m_attached;
};

#endif
