// DOS's environment: the host's value, or the typical one of an installed card.
#include "platform/sound/dos_environment.h"

#include <cstdlib>
#include <cstring>
#include "platform/sound/sound_host.h"

const char* DosGetEnv(const char* name) {
    if (const char* host = std::getenv(name)) return host[0] ? host : nullptr;
    if (std::strcmp(name, "ULTRASND") == 0 && SoundCardInstalled(SoundCard::UltraSound)) return TypicalUltraSnd;
    if (std::strcmp(name, "BLASTER") == 0 && SoundCardInstalled(SoundCard::SoundBlaster)) return TypicalBlaster;
    return nullptr;
}
