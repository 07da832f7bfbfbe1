// The reason a stream was refused, the hook host tools take, and the program's end.
#include "picture/internal/stream_refusal.h"

#include "pc/dos_exit.h"

const char* StreamRefusal = nullptr;
RefusalHandler RefusalHook = nullptr;

void RefuseStream(const char* reason) {
    StreamRefusal = reason;
    if (RefusalHook != nullptr) {
        RefusalHook(reason);
    }
    DosExit(0);
}
