/*
 * Plays one 8-bit sample voice into a mix buffer and can tell where it stood at an earlier output
 * frame. Positions and steps are fixed point, with the byte index in the upper 32 bits and the
 * fraction in the lower. Starting, stopping or changing the step records an anchor in a small
 * ring, and VoicePositionAt works forward from the anchor that was in force at the frame asked
 * for. Callers give frame numbers from one rising count and do their own locking.
 */
#include "platform/sound/voice.h"

#include <cstring>

namespace {


bool Loops(uint16_t loopStart, uint16_t loopEnd) { return loopEnd > loopStart; }

// A position moved on past the loop end falls back into the loop, as often as it
// went round; past the end of a one-shot sample it stays at the end.
uint64_t Settle(unsigned __int128 position, uint16_t length, uint16_t loopStart, uint16_t loopEnd,
                bool* ended) {
    *ended = false;
    if (Loops(loopStart, loopEnd)) {
        unsigned __int128 end = static_cast<unsigned __int128>(loopEnd) << 32;
        if (position >= end) {
            unsigned __int128 start = static_cast<unsigned __int128>(loopStart) << 32;
            unsigned __int128 lap = static_cast<unsigned __int128>(loopEnd - loopStart) << 32;
            // With a loop from 100 to 300, position 750 becomes 100 + 650 % 200 = 150. The 128-bit
            // type keeps a large step times many frames from overflowing.
            position = start + (position - start) % lap;
        }
        return static_cast<uint64_t>(position);
    }
    unsigned __int128 end = static_cast<unsigned __int128>(length) << 32;
    if (position >= end) {
        *ended = true;
        return static_cast<uint64_t>(end);
    }
    return static_cast<uint64_t>(position);
}

void Remember(Voice* v, uint64_t frame) {
    uint8_t slot = v->AnchorsUsed == 0 ? 0 : static_cast<uint8_t>((v->NewestAnchor + 1) % VoiceAnchorCount);
    // Several changes at one frame: the last one holds from there.
    if (v->AnchorsUsed > 0 && v->Anchors[v->NewestAnchor].Frame == frame) slot = v->NewestAnchor;
    else if (v->AnchorsUsed < VoiceAnchorCount) ++v->AnchorsUsed;
    v->NewestAnchor = slot;
    // A stopped voice is stored with step 0, so a later lookup finds it standing still without a
    // special case.
    v->Anchors[slot] = {frame, v->Position, v->Playing ? v->Step : 0, v->Length, v->LoopStart, v->LoopEnd};
}

}  // namespace

uint64_t VoiceStep(uint32_t rate, uint32_t outputRate) {
    if (outputRate == 0) return 0;
    // Rounded up so that whole bytes are reached on time. At rate 1 and output rate 3 the step is
    // 1431655766, and three steps just pass 2^32; rounded down they would end one short, still on
    // byte 0.
    return ((static_cast<uint64_t>(rate) << 32) + outputRate - 1) / outputRate;
}

void VoiceClear(Voice* voice) { std::memset(voice, 0, sizeof *voice); }

void VoiceStart(Voice* v, FarPtr data, uint8_t flip, uint16_t length, uint16_t loopStart,
                uint16_t loopEnd, uint64_t step, uint64_t frame) {
    v->Data = data;
    v->Flip = flip;
    v->Length = length;
    v->LoopStart = loopStart;
    v->LoopEnd = loopEnd;
    v->Position = 0;
    v->Step = step;
    v->Playing = length > 0;
    // Comes last, as it copies the fields set above.
    Remember(v, frame);
}

void VoiceStop(Voice* v, uint64_t frame) {
    v->Playing = false;
    Remember(v, frame);
}

void VoiceSetStep(Voice* v, uint64_t step, uint64_t frame) {
    v->Step = step;
    Remember(v, frame);
}

void VoiceMix(Voice* v, int32_t* mix, uint32_t frames, bool stereo) {
    if (!v->Playing || v->Volume == 0) {
        // A silent voice still moves on, so raising its volume later picks the sample up where it
        // would have been.
        VoiceSkip(v, frames);
        return;
    }
    int32_t left, right;
    if (stereo) {
        int32_t pan = v->Panning;
        // Panning only lowers the far side. Volume 64 with panning 32 gives left 2048 and right
        // 4096, so a sample of 127 adds 8128 and 16256.
        left = v->Volume * (pan > 0 ? 64 - pan : 64);
        right = v->Volume * (pan < 0 ? 64 + pan : 64);
    } else {
        left = right = v->Volume * 64;
    }
    const bool loops = Loops(v->LoopStart, v->LoopEnd);
    const uint64_t end = static_cast<uint64_t>(loops ? v->LoopEnd : v->Length) << 32;
    const uint64_t lap = static_cast<uint64_t>(v->LoopEnd - v->LoopStart) << 32;
    uint64_t position = v->Position;
    for (uint32_t i = 0; i < frames; ++i) {
        // The flip is applied before the sign is taken: 0 keeps signed samples, and 80h would turn
        // unsigned ones into signed.
        int32_t s = static_cast<int8_t>(FarByte(v->Data, static_cast<uint16_t>(position >> 32)) ^ v->Flip);
        if (stereo) {
            mix[2 * i] += s * left / 32;
            mix[2 * i + 1] += s * right / 32;
        } else {
            mix[i] += s * left / 32;
        }
        position += v->Step;
        if (position >= end) {
            if (!loops) {
                // No anchor is needed here: the last one holds the length, from which Settle finds
                // the same end.
                v->Position = end;
                v->Playing = false;
                return;
            }
            while (position >= end) position -= lap;
        }
    }
    v->Position = position;
}

void VoiceSkip(Voice* v, uint64_t frames) {
    if (!v->Playing) return;
    bool ended;
    // Reaches in one step the position that VoiceMix reaches frame by frame.
    v->Position = Settle(static_cast<unsigned __int128>(v->Position) +
                             static_cast<unsigned __int128>(v->Step) * frames,
                         v->Length, v->LoopStart, v->LoopEnd, &ended);
    if (ended) v->Playing = false;
}

uint16_t VoicePositionAt(const Voice* v, uint64_t frame) {
    if (v->AnchorsUsed == 0) return 0;
    // Newest anchor at or before the frame; a frame older than the history gets the
    // oldest one's position.
    const VoiceAnchor* a = nullptr;
    for (int k = 0; k < v->AnchorsUsed; ++k) {
        const VoiceAnchor* c = &v->Anchors[(v->NewestAnchor + VoiceAnchorCount - k) % VoiceAnchorCount];
        a = c;
        if (c->Frame <= frame) break;
    }
    // An anchor at frame 1000 with position 0 and a step of one half puts frame 1100 at byte 50.
    uint64_t since = frame > a->Frame ? frame - a->Frame : 0;
    bool ended;
    uint64_t position = Settle(static_cast<unsigned __int128>(a->Position) +
                                   static_cast<unsigned __int128>(a->Step) * since,
                               a->Length, a->LoopStart, a->LoopEnd, &ended);
    return static_cast<uint16_t>(position >> 32);
}
