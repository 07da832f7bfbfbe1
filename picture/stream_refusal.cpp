// The hook host tools take, and the program's end when a stream is refused.
#include "picture/internal/stream_refusal.h"

#include "pc/dos_exit.h"

RefusalHandler RefusalHook = nullptr;

void RefuseStream(const char* reason) {
    if (RefusalHook != nullptr) {
        RefusalHook(reason);
    }
    DosExit(0);
}
