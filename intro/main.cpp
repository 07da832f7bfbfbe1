#include "intro/driver.h"
#include "picture/row_sink.h"
#include "platform/host.h"

int main(int argc, char** argv) {
    PlatformStart(argc, argv);
    InitPictureDecoding();
    StartUp(argc - 1);
    RunMainLoop();
    ShutDown();
}
