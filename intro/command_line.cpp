// The program's command line, kept from its entry for the parts that look at it.
#include "intro/command_line.h"

namespace {
int Count = 0;
char** Words = nullptr;
}  // namespace

void KeepCommandLine(int argc, char** argv) {
    Count = argc > 1 ? argc - 1 : 0;
    Words = argv;
}

int ArgumentCount() { return Count; }

const char* Argument(int n) { return n >= 1 && n <= Count ? Words[n] : ""; }
