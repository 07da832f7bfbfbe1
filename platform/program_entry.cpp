// The host process's main(): starts the PC, then the program on it.
#include "platform/dos_exit.h"
#include "platform/platform_start.h"
#include "platform/program_entry.h"

int main(int argc, char** argv) {
    PlatformStart(argc, argv);
    DosExit(static_cast<uint8_t>(ProgramMain(argc, argv)));
}
