#include "intro/driver.h"
#include "intro/finale.h"
#include "picture/row_sink.h"
#include "platform/host.h"

int main(int argc, char** argv) {
    PlatformStart(argc, argv);
    InitPictureDecoding();
    StartUp();
    RunMainLoop();
    Finale();
    ShutDown();
}
