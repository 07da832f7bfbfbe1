// The UltraSound's ports, sample memory, reset and voice count, and its voices' registers under one lock.
#include "cards/ultrasound_card.h"

#include <cmath>
#include <mutex>
#include <vector>
#include "cards/gf1_voices.h"
#include "cards/line_out.h"
#include "cards/sound_cards.h"
#include "pc/ports.h"

namespace {

std::mutex CardLock;  // the chip's state against the audio output's pulls
uint16_t Base = 0;
std::vector<uint8_t> Dram;  // plus 64 KB, so a voice's 16-bit offsets stay inside
uint32_t DramAddress = 0;
uint8_t Selected = 0;
uint8_t VoiceSelected = 0;
uint8_t LowByte = 0;  // a 16-bit register's low byte, until its high byte comes
bool Running = false;
Gf1Chip Chip;

void ClearVoices(uint16_t activeVoices) { Gf1Clear(&Chip, activeVoices, UltraSoundRateFor(activeVoices)); }

void Mix(int16_t* out, uint32_t frames) {
    std::lock_guard<std::mutex> guard(CardLock);
    Gf1Mix(&Chip, Dram.data(), out, frames);
}

// Reset and voice count: the chip's output stops and starts again with the new run
// state and rate; every voice is cleared when the rate changes or the chip resets.
void ChangeChip(bool running, uint16_t voices) {
    bool wasRunning;
    uint32_t oldRate;
    {
        std::lock_guard<std::mutex> guard(CardLock);
        wasRunning = Running;
        oldRate = Chip.OutputRate;
    }
    bool restart = running != wasRunning || UltraSoundRateFor(voices) != oldRate;
    if (restart && wasRunning) LineOutClose();
    {
        std::lock_guard<std::mutex> guard(CardLock);
        Running = running;
        if (restart) ClearVoices(voices);
        else Chip.ActiveVoices = voices;
    }
    if (restart && running) {
        SoundCardStartsPlaying(SoundCard::UltraSound);
        LineOutOpen(UltraSoundRateFor(voices), Mix);
    }
}

// An address register's word into an address: the high register holds bits 7-19,
// the low one bits 0-6.
uint32_t WithHalf(uint32_t address, uint16_t word, bool high) {
    if (high) return (address & 0x7F) | static_cast<uint32_t>(word & 0x1FFF) << 7;
    return (address & ~0x7Fu) | (word >> 9 & 0x7Fu);
}

// The selected voice, or nullptr for one the chip does not mix.
Gf1Voice* Voice() { return VoiceSelected < Chip.ActiveVoices ? &Chip.Voices[VoiceSelected] : nullptr; }

void WriteVoiceControl(Gf1Voice* v, uint8_t value) {
    v->Looping = (value & GusVoiceLoop) != 0;
    if (value & (GusVoiceStopped | GusVoiceStop)) v->Running = false;
    else if (!v->Running && Running) Gf1Start(&Chip, VoiceSelected);
}

// A voice register; in virtual time the output first takes what is due, so that a
// change lands on the frame being heard now.
void WriteVoiceRegister(uint8_t reg, uint16_t word) {
    LineOutCatchUp();
    std::lock_guard<std::mutex> guard(CardLock);
    Gf1Voice* v = Voice();
    if (!v) return;
    const uint8_t high = static_cast<uint8_t>(word >> 8);
    switch (reg) {
    case GusRegVoiceControl:
        WriteVoiceControl(v, high);
        break;
    case GusRegFrequency:
        v->Rate = word;
        break;
    case GusRegLoopStartHigh:
    case GusRegLoopStartLow:
        v->LoopStart = WithHalf(v->LoopStart, word, reg == GusRegLoopStartHigh);
        break;
    case GusRegEndHigh:
    case GusRegEndLow:
        v->End = WithHalf(v->End, word, reg == GusRegEndHigh);
        break;
    case GusRegVolume:
        v->Volume = high > 64 ? 64 : high;
        break;
    case GusRegCurrentHigh:
    case GusRegCurrentLow:
        v->Address = WithHalf(v->Address, word, reg == GusRegCurrentHigh);
        v->Fraction = 0;
        break;
    case GusRegPan:
        v->Panning = static_cast<int8_t>((high > 128 ? 128 : high) - GusPanMiddle);
        break;
    default:
        break;
    }
}

void WriteRegisterHigh(uint8_t value) {
    if (Selected == GusRegReset) {
        ChangeChip((value & 1) != 0, Chip.ActiveVoices);
    } else if (Selected == GusRegActiveVoices) {
        uint16_t voices = static_cast<uint16_t>((value & 0x1F) + 1);
        ChangeChip(Running, voices < GusMinVoices ? GusMinVoices : voices);
    } else if (Selected == GusRegDramLow || Selected == GusRegDramHigh) {
        std::lock_guard<std::mutex> guard(CardLock);
        if (Selected == GusRegDramLow)
            DramAddress = (DramAddress & 0xF00FF) | static_cast<uint32_t>(value) << 8;
        else DramAddress = (DramAddress & 0x0FFFF) | static_cast<uint32_t>(value & 0x0F) << 16;
    } else if (Selected <= GusRegPan) {
        WriteVoiceRegister(Selected, static_cast<uint16_t>(value << 8 | LowByte));
    }
}

// A voice register as the chip reads it: the current address at the frame heard now.
uint16_t ReadVoiceRegister(uint8_t reg) {
    uint64_t heard = 0;
    if (reg == GusRegCurrentHigh || reg == GusRegCurrentLow) {
        LineOutCatchUp();
        heard = LineOutHeardFrames();
    }
    std::lock_guard<std::mutex> guard(CardLock);
    const Gf1Voice* v = Voice();
    if (!v) return 0xFFFF;
    switch (reg) {
    case GusRegVoiceControl:
        return static_cast<uint16_t>(((v->Looping ? GusVoiceLoop : 0) | (v->Running ? 0 : GusVoiceStopped)) << 8);
    case GusRegFrequency:
        return static_cast<uint16_t>(v->Rate);
    case GusRegLoopStartHigh:
    case GusRegLoopStartLow:
        return reg == GusRegLoopStartHigh ? GusAddressHigh(v->LoopStart) : GusAddressLow(v->LoopStart);
    case GusRegEndHigh:
    case GusRegEndLow:
        return reg == GusRegEndHigh ? GusAddressHigh(v->End) : GusAddressLow(v->End);
    case GusRegVolume:
        return static_cast<uint16_t>(v->Volume << 8);
    case GusRegCurrentHigh:
    case GusRegCurrentLow: {
        uint32_t address = Gf1AddressAt(&Chip, VoiceSelected, Running ? heard : Chip.Mixed);
        return reg == GusRegCurrentHigh ? GusAddressHigh(address) : GusAddressLow(address);
    }
    case GusRegPan:
        return static_cast<uint16_t>((v->Panning + GusPanMiddle) << 8);
    default:
        return 0xFFFF;
    }
}

void WritePortOfCard(uint16_t port, uint8_t value) {
    uint16_t offset = static_cast<uint16_t>(port - Base);
    if (offset == GusVoiceSelect) {
        VoiceSelected = value & 0x1F;
    } else if (offset == GusRegisterSelect) {
        Selected = value;
    } else if (offset == GusDataLow) {
        LowByte = value;
        std::lock_guard<std::mutex> guard(CardLock);
        if (Selected == GusRegDramLow) DramAddress = (DramAddress & 0xFFF00) | value;
    } else if (offset == GusDataHigh) {
        WriteRegisterHigh(value);
    } else if (offset == GusDramData) {
        std::lock_guard<std::mutex> guard(CardLock);
        Dram[DramAddress] = value;
    }
}

uint8_t ReadPortOfCard(uint16_t port) {
    uint16_t offset = static_cast<uint16_t>(port - Base);
    if (offset == GusVoiceSelect) return VoiceSelected;
    if (offset == GusRegisterSelect) return Selected;
    if ((offset == GusDataLow || offset == GusDataHigh) && Selected >= GusRegRead &&
        Selected - GusRegRead <= GusRegPan) {
        uint16_t word = ReadVoiceRegister(static_cast<uint8_t>(Selected - GusRegRead));
        return static_cast<uint8_t>(offset == GusDataLow ? word : word >> 8);
    }
    if (offset == GusDramData) {
        std::lock_guard<std::mutex> guard(CardLock);
        return Dram[DramAddress];
    }
    return 0xFF;
}

}  // namespace

uint32_t UltraSoundRateFor(uint16_t activeVoices) {
    return static_cast<uint32_t>(std::lround(1000000.0 / (1.619695497 * activeVoices)));
}

void UltraSoundInstall(uint16_t port) {
    bool wasRunning;
    {
        std::lock_guard<std::mutex> guard(CardLock);
        wasRunning = Running;
        Running = false;
        Base = port;
        Dram.assign(port ? GusDramBytes + 65536 : 0, 0);
        DramAddress = 0;
        Selected = 0;
        VoiceSelected = 0;
        LowByte = 0;
        ClearVoices(GusMinVoices);
    }
    if (wasRunning) LineOutClose();
    if (port) {
        InstallPortHandler(port, GusLowPortCount, ReadPortOfCard, WritePortOfCard);
        InstallPortHandler(static_cast<uint16_t>(port + GusHighPorts), GusHighPortCount, ReadPortOfCard,
                           WritePortOfCard);
    }
}
