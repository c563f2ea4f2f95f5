// The emulated machine's last word: writes the exit status given on the command line
// to QEMU's isa-debug-exit port, which ends the emulator with status (value << 1) | 1.
// The guest's init runs it as root, which ioperm needs.
#include <sys/io.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Where the host's command line puts the isa-debug-exit device (its default).
constexpr unsigned short DebugExitPort = 0xf4;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: guest_exit STATUS\n", stderr);
        return 2;
    }
    if (ioperm(DebugExitPort, 1, 1) != 0) {
        std::perror("ioperm");
        return 1;
    }
    outb(static_cast<unsigned char>(std::atoi(argv[1])), DebugExitPort);
    return 1; // not reached: the emulator has ended
}
