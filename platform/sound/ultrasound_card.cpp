/*
 * Emulates the UltraSound: its register ports, its sample memory and the chip that mixes the
 * voices. Port writes select a register and then fill memory or change the run state and voice
 * count, which opens or closes the audio output with Mix as its source. The voice calls bypass the
 * ports: they let the output catch up, then change a voice under CardLock, stamped where needed
 * with Mixed, the chip's frame count. CardLock must not be held while the output is opened, closed
 * or caught up, because those calls can run Mix, which takes it.
 */
#include "platform/sound/ultrasound_card.h"

#include <cmath>
#include <mutex>
#include <vector>
#include "platform/ports.h"
#include "platform/sound/audio_output.h"
#include "platform/sound/voice.h"

namespace {

std::mutex CardLock;  // the chip's state against the audio output's pulls
uint16_t Base = 0;
std::vector<uint8_t> Dram;  // plus 64 KB, so a voice's 16-bit offsets stay inside
// Twenty bits, set in three writes: 34h to the low data port and 12h to the high one with
// GusRegDramLow selected, then 05h to the high one with GusRegDramHigh, give 51234h.
uint32_t DramAddress = 0;
uint8_t Selected = 0;
uint16_t ActiveVoices = 14;
bool Running = false;
Voice Voices[GusMaxVoices];
uint64_t Mixed = 0;  // frames the chip has mixed since it started running

void ClearVoices() {
    for (Voice& v : Voices) VoiceClear(&v);
    // The voices' anchors hold frame numbers of this count, so both start over together. The
    // output's own count restarts at 0 when it is opened, which keeps heard frames comparable with
    // it.
    Mixed = 0;
}

void Mix(int16_t* out, uint32_t frames) {
    std::lock_guard<std::mutex> guard(CardLock);
    int32_t mix[2 * 1024];
    uint32_t done = 0;
    // Works in blocks that fit the mix buffer: a pull of 2500 frames runs as 1024, 1024 and 452.
    while (done < frames) {
        uint32_t n = frames - done > 1024 ? 1024 : frames - done;
        for (uint32_t i = 0; i < 2 * n; ++i) mix[i] = 0;
        for (uint16_t k = 0; k < ActiveVoices; ++k) VoiceMix(&Voices[k], mix, n, true);
        for (uint32_t i = 0; i < 2 * n; ++i) out[2 * done + i] = MixToSample16(mix[i]);
        done += n;
    }
    Mixed += frames;
}

// Reset and voice count: the chip's output stops and starts again with the new run
// state and rate; every voice is cleared when the rate changes or the chip resets.
void ChangeChip(bool running, uint16_t voices) {
    bool wasRunning;
    uint32_t oldRate;
    {
        std::lock_guard<std::mutex> guard(CardLock);
        wasRunning = Running;
        oldRate = UltraSoundRateFor(ActiveVoices);
    }
    // Writing the present run state or voice count again changes nothing audible: voices keep
    // playing and the output stays open.
    bool restart = running != wasRunning || UltraSoundRateFor(voices) != oldRate;
    // Closed outside the lock: in virtual time closing first pulls the frames still due through
    // Mix, which would otherwise wait for a lock this thread holds.
    if (restart && wasRunning) AudioOutputClose();
    {
        std::lock_guard<std::mutex> guard(CardLock);
        Running = running;
        ActiveVoices = voices;
        if (restart) ClearVoices();
    }
    if (restart && running) AudioOutputOpen(UltraSoundRateFor(voices), Mix);
}

void WriteRegisterHigh(uint8_t value) {
    if (Selected == GusRegReset) {
        ChangeChip((value & 1) != 0, ActiveVoices);
    } else if (Selected == GusRegActiveVoices) {
        // The low five bits hold the count less one: CDh gives 14 and DFh gives 32. A count below
        // 14 is raised to 14.
        uint16_t voices = static_cast<uint16_t>((value & 0x1F) + 1);
        ChangeChip(Running, voices < 14 ? 14 : voices);
    } else {
        std::lock_guard<std::mutex> guard(CardLock);
        if (Selected == GusRegDramLow)
            DramAddress = (DramAddress & 0xF00FF) | static_cast<uint32_t>(value) << 8;
        else if (Selected == GusRegDramHigh)
            DramAddress = (DramAddress & 0x0FFFF) | static_cast<uint32_t>(value & 0x0F) << 16;
    }
}

void WritePortOfCard(uint16_t port, uint8_t value) {
    // Serves both port ranges of the card: a port in the second one has an offset from 100h to
    // 107h.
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
        // The address does not advance by itself, so a program sets it again for each byte it
        // wants elsewhere.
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
Voice* Lookup(uint16_t voice) { return voice < ActiveVoices ? &Voices[voice] : nullptr; }

}  // namespace

// The output rate falls as voices are added: 14 voices give 44100 Hz, 28 give 22050 and 32 give
// 19294.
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
        // Voices point straight into this buffer, so they are cleared under the same lock that
        // replaces it.
        Dram.assign(port ? GusDramBytes + 65536 : 0, 0);
        DramAddress = 0;
        Selected = 0;
        ActiveVoices = 14;
        ClearVoices();
    }
    if (wasRunning) AudioOutputClose();
    if (port) {
        InstallPortHandler(port, 0x10, ReadPortOfCard, WritePortOfCard);
        InstallPortHandler(static_cast<uint16_t>(port + 0x100), 8, ReadPortOfCard, WritePortOfCard);
    }
}

void UltraSoundVoiceStart(uint16_t voice, uint32_t address, uint16_t length, uint16_t loopStart,
                          uint16_t loopEnd, uint32_t rate) {
    AudioOutputCatchUp();
    std::lock_guard<std::mutex> guard(CardLock);
    Voice* v = Lookup(voice);
    // A start at the last byte of the card's memory can still reach offset 65535, which falls in
    // the extra 64 KB.
    if (!v || !Running || address >= GusDramBytes) return;
    VoiceStart(v, FarPtr{Dram.data() + address, 0}, 0, length, loopStart, loopEnd,
               rate, UltraSoundRateFor(ActiveVoices), Mixed);
}

void UltraSoundVoiceStop(uint16_t voice) {
    AudioOutputCatchUp();
    std::lock_guard<std::mutex> guard(CardLock);
    if (Voice* v = Lookup(voice)) VoiceStop(v, Mixed);
}

void UltraSoundVoiceRate(uint16_t voice, uint32_t rate) {
    AudioOutputCatchUp();
    std::lock_guard<std::mutex> guard(CardLock);
    if (Voice* v = Lookup(voice)) VoiceSetRate(v, rate, Mixed);
}

void UltraSoundVoiceVolume(uint16_t voice, uint8_t volume) {
    AudioOutputCatchUp();
    std::lock_guard<std::mutex> guard(CardLock);
    if (Voice* v = Lookup(voice)) v->Volume = volume > 64 ? 64 : volume;
}

void UltraSoundVoicePanning(uint16_t voice, int8_t panning) {
    AudioOutputCatchUp();
    std::lock_guard<std::mutex> guard(CardLock);
    if (Voice* v = Lookup(voice)) v->Panning = panning < -64 ? -64 : panning > 64 ? 64 : panning;
}

uint16_t UltraSoundVoicePosition(uint16_t voice) {
    AudioOutputCatchUp();
    uint64_t heard = AudioOutputHeardFrames();
    std::lock_guard<std::mutex> guard(CardLock);
    Voice* v = Lookup(voice);
    if (!v) return 0;
    // Uses the frame being heard, not the last one mixed, since a host device is handed its frames
    // ahead of time.
    return VoicePositionAt(v, Running ? heard : Mixed);
}
