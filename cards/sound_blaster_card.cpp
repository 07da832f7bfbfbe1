// The Sound Blaster DSP's reset handshake and version answer at its ports.
#include "cards/sound_blaster_card.h"

#include "pc/ports.h"

namespace {

uint16_t Base = 0;
uint8_t Major = 0, Minor = 0;
uint8_t Answer[2];
int Answers = 0;  // bytes waiting, read first to last
int NextAnswer = 0;
bool InReset = false;

void Say(uint8_t a) {
    Answer[0] = a;
    Answers = 1;
    NextAnswer = 0;
}

uint8_t Read(uint16_t port) {
    switch (port - Base) {
    case SbReadData:
        return NextAnswer < Answers ? Answer[NextAnswer++] : 0xFF;
    case SbWriteCommand:
        return 0x00;  // always ready
    case SbDataAvailable:
        return NextAnswer < Answers ? 0x80 : 0x00;
    default:
        return 0xFF;
    }
}

void Write(uint16_t port, uint8_t value) {
    if (port - Base == SbReset) {
        if (value & 1) {
            InReset = true;
            Answers = NextAnswer = 0;
        } else if (InReset) {
            InReset = false;
            Say(SbResetAnswer);
        }
    } else if (port - Base == SbWriteCommand && value == SbCommandVersion) {
        Answer[0] = Major;
        Answer[1] = Minor;
        Answers = 2;
        NextAnswer = 0;
    }
}

}  // namespace

void SoundBlasterInstall(uint16_t port, uint8_t major, uint8_t minor) {
    Base = port;
    Major = major;
    Minor = minor;
    Answers = NextAnswer = 0;
    InReset = false;
    if (port) InstallPortHandler(port, SbPortCount, Read, Write);
}
