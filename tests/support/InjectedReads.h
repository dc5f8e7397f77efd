#ifndef VORM_TESTS_INJECTEDREADS_H
#define VORM_TESTS_INJECTEDREADS_H

#include "ModelTestFiles.h"
#include "TempFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// strace attached to this test process while the object lives, making the
// reads of one file on this thread go wrong as on a failing disk, in strace's
// words: "error=EIO", "retval=0" (the file ends at once), "error=EINTR:when=1".
class InjectedReads
{
public:
    InjectedReads(const std::string& path, const std::string& fault)
    {
        std::vector<std::string> args = {"strace", "-o", "/dev/null", "-e", "trace=read", "-e", "inject=read:" + fault,
                                         "-P", path, "-p", std::to_string(getpid())};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(&arg[0]);
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, m_folder.Path("err").c_str(), O_WRONLY | O_CREAT, 0600);
        const bool started = posix_spawnp(&m_strace, "strace", &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        // strace says so once its tracing holds.
        for (int i = 0; started && i < 1000 && !Attached(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Detached, the file reads as before.
    ~InjectedReads()
    {
        if (m_strace > 0 && kill(m_strace, SIGTERM) == 0)
            waitpid(m_strace, nullptr, 0);
    }
    InjectedReads(const InjectedReads&) = delete;
    InjectedReads& operator=(const InjectedReads&) = delete;

    bool Attached() const
    {
        return ModelTestFiles::ReadText(m_folder.Path("err")).find("attached") != std::string::npos;
    }

private:
    TempFolder m_folder;
    pid_t m_strace = -1;
};

#endif
