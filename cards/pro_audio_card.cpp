// The Pro Audio Spectrum's interrupt control register: written bits kept, revision read.
#include "cards/pro_audio_card.h"

#include "pc/ports.h"

namespace {

uint8_t Revision = 0;
uint8_t Written = 0;

uint8_t Read(uint16_t) { return static_cast<uint8_t>(Revision << 5 | (Written & 0x1F)); }
void Write(uint16_t, uint8_t value) { Written = value & 0x1F; }

}  // namespace

void ProAudioSpectrumInstall(uint16_t port, uint8_t revision) {
    Revision = revision & 7;
    Written = 0;
    if (port) InstallPortHandler(PasRegister(port, PasInterruptControl), 1, Read, Write);
}
