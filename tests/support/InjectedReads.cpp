/*
 * Starts strace on this process so that reads of one path get the given fault injected while the
 * object lives. The constructor spawns strace with its standard error sent to "strace.err" in the
 * object's temporary folder, then polls that log until strace reports it has attached. The
 * destructor terminates strace and reaps it.
 */
#include "InjectedReads.h"

#include "ModelTestFiles.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <chrono>
#include <thread>
#include <vector>

extern char** environ;

InjectedReads::InjectedReads(const std::string& path, const std::string& fault) : m_strace(-1), m_attached(false)
{
    const std::string pid = std::to_string(getpid());
    const std::string log = m_folder.Path("strace.err");
    std::vector<std::string> args = {"strace", "-o", m_folder.Path("strace.out"), "-e", "trace=read",
                                     "-e", "inject=read:" + fault, "-P", path, "-p", pid};
    // argv points into the strings held by args, so args must outlive the spawn.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawnp(&m_strace, "strace", &actions, nullptr, argv.data(), environ) != 0)
        m_strace = -1;
    posix_spawn_file_actions_destroy(&actions);
    // strace says so once its tracing holds.
    for (int i = 0; m_strace > 0 && i < 1000 && !m_attached; ++i) {
        int status = 0;
        if (waitpid(m_strace, &status, WNOHANG) == m_strace) {
            m_strace = -1;
            break;
        }
        m_attached = ModelTestFiles::ReadText(log).find("attached") != std::string::npos;
        if (!m_attached)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

InjectedReads::~InjectedReads()
{
    // An m_strace of -1 means the spawn failed or strace already exited.
    if (m_strace <= 0)
        return;
    kill(m_strace, SIGTERM);
    int status = 0;
    waitpid(m_strace, &status, 0);
}
