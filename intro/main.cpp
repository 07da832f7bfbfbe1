// The intro's entry: what the program does once the PC has started it.
#include "intro/driver.h"
#include "picture/row_sink.h"
#include "platform/program_entry.h"

int ProgramMain(int, char**) {
    InitPictureDecoding();
    StartUp();
    RunMainLoop();
    ShutDown();
}
