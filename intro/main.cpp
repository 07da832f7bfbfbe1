#include "intro/driver.h"
#include "picture/decode_jpeg.h"
#include "platform/host.h"

int main(int argc, char** argv) {
    PlatformStart(argc, argv);
    InitPictureDecoding();
    StartUp();
    RunMainLoop();
    ShutDown();
}
