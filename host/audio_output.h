// The host's audio output: one 16-bit stereo stream pulled from the playing card, and its counts.
#pragma once
#include <cstdint>
#include "cards/line_out.h"
#include "pc/clock.h"

// The host's audio output: one stream of 16-bit stereo frames at the playing card's
// rate, pulled from that card. Real time: the host's audio device asked to hold
// about 40 ms, or, when the host has none, a silent sink taking frames on the clock. Virtual time: a sink taking
// exactly the frames due as the clock passes them, on the main thread. Every frame taken can go to the WAV file, and
// silence for the time no stream is open, so the file is as long as the run.

// Starts pulling from `source` (replacing any stream before); frame 0 is the first
// taken. Never called with the source's own lock held: closing waits for a pull.
void AudioOutputOpen(uint32_t rate, AudioSource source);
void AudioOutputClose();

// Virtual time, and a host device that takes frames only on the main thread's
// turns: takes every frame due by the clock's now (no card lock held). Otherwise
// nothing: the host takes frames by itself.
void AudioOutputCatchUp();

// Frames taken from the source since the stream opened.
uint64_t AudioOutputTakenFrames();
// Frames heard by now: by the device's own playback clock where it has one; else
// taken minus what the host's audio path still holds (AudioQueue: measured as it
// filled at the start, let out at the stream's rate).
uint64_t AudioOutputHeardFrames();
// What the host's audio path holds: by the device's clock, now; else right after a
// pull, as measured (0: a sink).
uint64_t AudioOutputHostHeldFrames();
// Frames a second of the open stream.
uint32_t AudioOutputRate();
// The most frames the output takes at once.
uint32_t AudioOutputChunkFrames();
// The host's audio device plays (false: a sink).
bool AudioOutputOnHostDevice();

// A host's audio device (the window host has one). Open starts it pulling from
// `pull` on a thread of its own at `rate`, asked to hold about `frames`, and tells
// how many it takes at once at most; false when the host has no audio to play on.
struct HostAudioDevice {
    const char* Name;  // for the trace's "audio open" line
    bool (*Open)(uint32_t rate, uint32_t frames, AudioSource pull, uint32_t* chunkFrames);
    void (*Close)();
    void (*Shutdown)();  // lets go of the host's audio altogether
    // Frames of the stream heard by now, where the device's own clock tells (the
    // browser's); nullptr: what the host's path held at the last pull, less what
    // played since.
    uint64_t (*HeardFrames)();
    // A host with one thread (the browser), where the device takes frames only on
    // the program's turns: takes every frame due by now, as a card reading its
    // channel meanwhile would have (nullptr: the device takes them by itself).
    void (*CatchUp)();
};

// Host side, before a frame is shown: after a stream opened on a host device, waits
// until the path has let out what it took up to now (the silence it was filled with
// before the program's first sounds; at most 2.5 s, then one line on stderr), so
// that a path slow to start holds the show back rather than its first flash coming
// before its sound. Nothing when no stream is starting.
void AudioOutputAwaitStart();
// Host side: what a host device is asked to hold, in milliseconds (40 unless set).
void AudioOutputSetLatency(uint32_t milliseconds);
// Host side: the device to play on in real time (nullptr: always the sink).
void AudioOutputSetHostDevice(const HostAudioDevice* device);
// Host side: whether a host audio device may be used (never headless); connects the
// output to the cards' line out.
void AudioOutputConfigure(bool hostDevice);
// Virtual time: every frame the sink takes also goes to `tap` (recording), with the
// stream's rate, the clock time its frame 0 was due and the number of the first
// frame given. nullptr: none.
using AudioTap = void (*)(const int16_t* stereoFrames, uint32_t frames, uint32_t rate, Nanoseconds streamStart,
                          uint64_t firstFrame);
void AudioOutputSetTap(AudioTap tap);
// The moment up to which every frame due has been taken (the clock's now when no
// stream is open): the sound given to the tap is complete up to there.
Nanoseconds AudioOutputTakenUntil();

// Closes the stream, the host's audio and the WAV file.
void AudioOutputShutdown();
