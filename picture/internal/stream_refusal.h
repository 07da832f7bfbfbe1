// Refusing a stream: exit code 0 and no message, the reason kept for host tools.
#pragma once

// A stream the decoder cannot take ends the program with exit code 0 and no message.
// The reason is kept so that a host tool can say which check refused; the program
// itself never prints it.
extern const char* StreamRefusal;

// Host tools may take over the stop (to report the reason, or to go on with the next
// stream). A handler that returns still ends the program as above.
using RefusalHandler = void (*)(const char* reason);
extern RefusalHandler RefusalHook;

[[noreturn]] void RefuseStream(const char* reason);
