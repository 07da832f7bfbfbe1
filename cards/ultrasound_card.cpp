// The UltraSound's ports, sample memory, reset and voice count, and its voices under one lock.
#include "cards/ultrasound_card.h"

#include <cmath>
#include <mutex>
#include <vector>
#include "pc/ports.h"
#include "cards/line_out.h"
#include "cards/sound_cards.h"
#include "cards/gf1_voices.h"

namespace {

std::mutex CardLock;  // the chip's state against the audio output's pulls
uint16_t Base = 0;
std::vector<uint8_t> Dram;  // plus 64 KB, so a voice's 16-bit offsets stay inside
uint32_t DramAddress = 0;
uint8_t Selected = 0;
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

void WriteRegisterHigh(uint8_t value) {
    if (Selected == GusRegReset) {
        ChangeChip((value & 1) != 0, Chip.ActiveVoices);
    } else if (Selected == GusRegActiveVoices) {
        uint16_t voices = static_cast<uint16_t>((value & 0x1F) + 1);
        ChangeChip(Running, voices < GusMinVoices ? GusMinVoices : voices);
    } else {
        std::lock_guard<std::mutex> guard(CardLock);
        if (Selected == GusRegDramLow)
            DramAddress = (DramAddress & 0xF00FF) | static_cast<uint32_t>(value) << 8;
        else if (Selected == GusRegDramHigh)
            DramAddress = (DramAddress & 0x0FFFF) | static_cast<uint32_t>(value & 0x0F) << 16;
    }
}

void WritePortOfCard(uint16_t port, uint8_t value) {
    uint16_t offset = static_cast<uint16_t>(port - Base);
    if (offset == GusRegisterSelect) {
        Selected = value;
    } else if (offset == GusDataLow) {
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
    if (offset == GusRegisterSelect) return Selected;
    if (offset == GusDramData) {
        std::lock_guard<std::mutex> guard(CardLock);
        return Dram[DramAddress];
    }
    return 0xFF;
}

// Voice calls: in virtual time the output first takes what is due, so that a change
// lands on the frame being heard now.
Gf1Voice* Lookup(uint16_t voice) { return voice < Chip.ActiveVoices ? &Chip.Voices[voice] : nullptr; }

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
        ClearVoices(GusMinVoices);
    }
    if (wasRunning) LineOutClose();
    if (port) {
        InstallPortHandler(port, GusLowPortCount, ReadPortOfCard, WritePortOfCard);
        InstallPortHandler(static_cast<uint16_t>(port + GusHighPorts), GusHighPortCount, ReadPortOfCard,
                           WritePortOfCard);
    }
}

void UltraSoundVoiceStart(uint16_t voice, uint32_t address, uint16_t length, uint16_t loopStart,
                          uint16_t loopEnd, uint32_t rate) {
    LineOutCatchUp();
    std::lock_guard<std::mutex> guard(CardLock);
    if (!Lookup(voice) || !Running || address >= GusDramBytes) return;
    Gf1Start(&Chip, voice, address, length, loopStart, loopEnd, rate);
}

void UltraSoundVoiceStop(uint16_t voice) {
    LineOutCatchUp();
    std::lock_guard<std::mutex> guard(CardLock);
    if (Gf1Voice* v = Lookup(voice)) v->Running = false;
}

void UltraSoundVoiceRate(uint16_t voice, uint32_t rate) {
    LineOutCatchUp();
    std::lock_guard<std::mutex> guard(CardLock);
    if (Gf1Voice* v = Lookup(voice)) v->Rate = rate;
}

void UltraSoundVoiceVolume(uint16_t voice, uint8_t volume) {
    LineOutCatchUp();
    std::lock_guard<std::mutex> guard(CardLock);
    if (Gf1Voice* v = Lookup(voice)) v->Volume = volume > 64 ? 64 : volume;
}

void UltraSoundVoicePanning(uint16_t voice, int8_t panning) {
    LineOutCatchUp();
    std::lock_guard<std::mutex> guard(CardLock);
    if (Gf1Voice* v = Lookup(voice)) v->Panning = panning < -64 ? -64 : panning > 64 ? 64 : panning;
}

uint16_t UltraSoundVoicePosition(uint16_t voice) {
    LineOutCatchUp();
    uint64_t heard = LineOutHeardFrames();
    std::lock_guard<std::mutex> guard(CardLock);
    if (!Lookup(voice)) return 0;
    return Gf1PositionAt(&Chip, voice, Running ? heard : Chip.Mixed);
}
