#ifndef VORM_PLATFORM_QUITSIGNALS_H
#define VORM_PLATFORM_QUITSIGNALS_H

namespace Win32 {

// SIGHUP (the terminal closed) and SIGQUIT as quit requests, like the
// SIGTERM and SIGINT that SDL turns into its quit event: the handler only
// notes the signal, and the message queue closes the windows for it.
class QuitSignals
{
public:
    // Catches both where their action is still the default one; a signal
    // ignored from the start (nohup) stays ignored.
    static void Catch();
    // Whether one arrived since the last call.
    static bool Take();
};

} // namespace Win32

#endif
