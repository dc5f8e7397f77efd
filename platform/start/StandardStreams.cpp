// Standard input, output and error made safe before anything of the process
// runs: a launcher may start a program with them closed, or with its output
// piped into a reader that quits early.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace Win32 {
namespace {

class StandardStreams
{
public:
    // A closed descriptor 0, 1 or 2 would be taken by the next file or
    // connection opened (a log, the X server's socket), and text meant for
    // the console would go into it: each is opened on /dev/null instead.
    // A write into a pipe whose reader has gone fails with EPIPE rather
    // than ending the program, which then ends as it always does.
    static void Secure()
    {
        for (int fd = 0; fd <= 2; ++fd) {
            if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
                continue;
            // The lowest free descriptor is this one: the ones below are open.
            const int opened = open("/dev/null", O_RDWR);
            if (opened != fd && opened >= 0)
                close(opened);
        }
        std::signal(SIGPIPE, SIG_IGN);
    }
};

void SecureAtStart(int, char**, char**)
{
    StandardStreams::Secure();
}

// Run by the loader before any constructor, of this program's static
// objects (the tracker opens its log in one) or of the libraries it uses.
__attribute__((section(".preinit_array"), used)) void (*s_secureAtStart)(int, char**, char**) = &SecureAtStart;

} // namespace
} // namespace Win32
