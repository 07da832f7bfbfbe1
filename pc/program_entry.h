// The entry that a program on the PC defines, and the host's main() calls.
#pragma once

// Called once the PC is up, with the host's command line, as DOS starts a program.
// The result is the exit code; most programs end through DosExit instead.
int ProgramMain(int argc, char** argv);
