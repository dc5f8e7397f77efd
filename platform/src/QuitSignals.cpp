#include "QuitSignals.h"

#include <csignal>
#include <initializer_list>

namespace Win32 {
namespace {

volatile std::sig_atomic_t g_pending = 0;

void Note(int)
{
    g_pending = 1;
}

} // namespace

void QuitSignals::Catch()
{
    for (int signal : {SIGHUP, SIGQUIT}) {
        struct sigaction action = {};
        if (sigaction(signal, nullptr, &action) != 0 || action.sa_handler != SIG_DFL)
            continue;
        action.sa_handler = &Note;
        sigemptyset(&action.sa_mask);
        // File reads under way go on; only waits are cut short.
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
}

bool QuitSignals::Take()
{
    if (!g_pending)
        return false;
    g_pending = 0;
    return true;
}

} // namespace Win32
