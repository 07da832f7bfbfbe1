// The intro's entry: what the program does once the PC has started it.
#include "intro/command_line.h"
#include "intro/driver.h"
#include "intro/finale.h"
#include "picture/decode_jpeg.h"
#include "pc/program_entry.h"

int ProgramMain(int argc, char** argv) {
    KeepCommandLine(argc, argv);
    InitPictureDecoding();
    StartUp();
    RunMainLoop();
    Finale();
    ShutDown();
}
