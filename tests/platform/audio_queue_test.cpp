// The heard position of a pulled audio path against a fake sound server's clock.
#include "host/audio_queue.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t Rate = 44100;
constexpr Nanoseconds Millisecond = 1000000;
// A display frame of the VGA: what the picture may be off by at most.
constexpr uint64_t FrameFrames = Rate * 14268 / 1000000;

// A sound server in simulated time: its queue (the whole path) starts playing once
// full, plays at its own clock's rate, asks for more once `BurstChunks` chunks have
// room, and takes them in a row.
struct FakeServer {
    const char* Name;
    Nanoseconds QueueMs;
    uint32_t Chunk;
    uint32_t BurstChunks;
    double ClockPpm;      // its clock against the nominal rate
    Nanoseconds StallMs;  // after the first pull, nothing for so long (a sink slow to start)
};

TEST(AudioQueue, TheHeardPositionFollowsTheServersClock) {
    const FakeServer servers[] = {
        {"200 ms, bursts of four 20 ms chunks", 200, 882, 4, 0, 0},
        {"200 ms, bursts of four, the clock 1000 ppm fast", 200, 882, 4, 1000, 0},
        {"200 ms, bursts of four, the clock 1000 ppm slow", 200, 882, 4, -1000, 0},
        {"40 ms, one 20 ms chunk at a time", 40, 882, 1, 0, 0},
        {"200 ms, one pull and then 1.2 s of nothing", 200, 882, 4, 0, 1200},
    };
    for (const FakeServer& s : servers) {
        SCOPED_TRACE(s.Name);
        AudioQueue queue;
        AudioQueueStart(&queue, Rate, s.Chunk, 0);
        const uint64_t capacity = Rate * static_cast<uint64_t>(s.QueueMs) / 1000 / s.Chunk * s.Chunk;
        const double rate = Rate * (1 + s.ClockPpm / 1e6);
        uint64_t taken = 0, worst = 0, lastHeard = 0;
        Nanoseconds playingSince = -1;
        for (Nanoseconds t = Millisecond; t < 60000 * Millisecond; t += Millisecond / 4) {
            uint64_t played =
                playingSince < 0 ? 0 : static_cast<uint64_t>(static_cast<double>(t - playingSince) * rate / 1e9);
            bool stalled = taken > 0 && t < s.StallMs * Millisecond;
            uint32_t wanted = playingSince < 0 ? 1 : s.BurstChunks;
            bool room = taken - played + uint64_t{wanted} * s.Chunk <= capacity;
            for (uint32_t i = 0; !stalled && room && i < wanted; ++i) {
                AudioQueuePulled(&queue, s.Chunk, t + i * 20000);
                taken += s.Chunk;
            }
            if (playingSince < 0 && taken >= capacity) playingSince = t;
            uint64_t held = AudioQueueHeldAt(queue, t + Millisecond / 8);
            uint64_t heard = taken > held ? taken - held : 0;
            uint64_t real =
                playingSince < 0
                    ? 0
                    : static_cast<uint64_t>(static_cast<double>(t + Millisecond / 8 - playingSince) * rate / 1e9);
            // Until the model hears anything the program waits (start-up): it may
            // lag then, never lead.
            uint64_t off = heard > real ? heard - real : heard > 0 ? real - heard : 0;
            if (off > worst) worst = off;
            ASSERT_LE(off, FrameFrames) << "at " << t / Millisecond << " ms: heard " << heard << ", played " << real;
            lastHeard = heard;
        }
        RecordProperty(std::string(s.Name) + " worst ms", std::to_string(1000.0 * static_cast<double>(worst) / Rate));
        EXPECT_GT(lastHeard, 58 * Rate) << "it played on";
    }
}

}  // namespace
