#include "platform/dos_output.h"

#include <cstdio>

void DosWriteString(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}
