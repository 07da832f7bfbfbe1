// The host's speakers: the audio device the emulated cards play on in a window, PulseAudio's or SDL's.
#pragma once
#include <cstdint>
#include "host/host_types.h"

// Which audio the window host plays on, and what a stream is asked to hold
// (RETRACE_AUDIO, RETRACE_AUDIO_LATENCY); before WindowAudioInstall.
void WindowAudioChoose(HostAudioKind kind, uint32_t latencyMs);
// Gives the PC's audio output the host's audio device for real-time runs: on auto,
// PulseAudio's client library where a server answers, else SDL's audio. Each stream
// then opens at the card's rate; when the host has no audio (no driver, or only
// SDL's dummy one) the output falls back to its silent sink.
void WindowAudioInstall();
