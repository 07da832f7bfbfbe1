// The host's keyboard buffer: one event a frame, 16 deep, no release ever lost, scripted keys first.
#include "host/key_queue.h"

#include <array>
#include <cstddef>
#include <deque>
#include "pc/keyboard.h"

namespace {

constexpr size_t KeyBufferSize = 16;

std::deque<uint8_t> Waiting;
// Down once every waiting event has reached the port.
std::array<bool, ScanRelease> Held{};
std::vector<ScriptedKey> Script;
size_t NextScripted = 0;

}  // namespace

void KeyQueuePush(uint8_t scanCode) {
    uint8_t key = static_cast<uint8_t>(scanCode & ~ScanRelease);
    if (scanCode & ScanRelease) {
        // Only a press that got in has its release taken, then even beyond the 16:
        // there are at most as many of those as keys. A press the host kept for
        // itself (Alt+Enter) has its release kept too.
        if (!Held[key]) return;
        Held[key] = false;
    } else {
        // Held keys repeat their press code, as the keyboard's typematic does.
        if (Waiting.size() >= KeyBufferSize) return;
        Held[key] = true;
    }
    Waiting.push_back(scanCode);
}

void KeyQueueReleaseAll() {
    for (uint8_t key = 1; key < ScanRelease; ++key)
        if (Held[key]) KeyQueuePush(static_cast<uint8_t>(key | ScanRelease));
}

void KeyQueueScript(const std::vector<ScriptedKey>& keys) {
    Script = keys;
    NextScripted = 0;
}

bool KeyQueueTake(int64_t frame, uint8_t* scanCode) {
    if (NextScripted < Script.size() && Script[NextScripted].Frame <= frame) {
        *scanCode = Script[NextScripted++].ScanCode;
        // Held as a typed key is, so that losing the keyboard releases it.
        Held[*scanCode & (ScanRelease - 1)] = !(*scanCode & ScanRelease);
        return true;
    }
    if (Waiting.empty()) return false;
    *scanCode = Waiting.front();
    Waiting.pop_front();
    return true;
}

void KeyQueueReset() {
    Waiting.clear();
    Held.fill(false);
    Script.clear();
    NextScripted = 0;
}
