// The host process's main(): starts the PC, then the program on it.
#include "pc/dos_exit.h"
#include "host/host_start.h"
#include "pc/program_entry.h"

int main(int argc, char** argv) {
    HostStart(argc, argv);
    DosExit(static_cast<uint8_t>(ProgramMain(argc, argv)));
}
