// The command line the PC passes to the program.
#include "platform/command_line.h"

namespace {
int Count = 0;
char** Words = nullptr;
}  // namespace

int DosArgumentCount() { return Count; }

const char* DosArgument(int n) { return n >= 1 && n <= Count ? Words[n] : ""; }

void CommandLineKeep(int argc, char** argv) {
    Count = argc > 1 ? argc - 1 : 0;
    Words = argv;
}
