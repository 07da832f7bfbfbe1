#include "intro/driver.h"
#include "platform/host.h"

int main(int argc, char** argv) {
    PlatformStart(argc, argv);
    StartUp();
    RunMainLoop();
    ShutDown();
}
