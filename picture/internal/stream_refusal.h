// Refusing a stream: exit code 0 and no message, the reason handed to host tools.
#pragma once

// A stream the decoder cannot take ends the program with exit code 0 and no message;
// the program itself never says which check refused. Host tools may take over the stop
// (to report the reason, or to go on with the next stream). A handler that returns
// still ends the program as above.
using RefusalHandler = void (*)(const char* reason);
extern RefusalHandler RefusalHook;

[[noreturn]] void RefuseStream(const char* reason);
