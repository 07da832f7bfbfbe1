// The host's speakers through PulseAudio's client library: a device whose heard position is the server's clock.
#pragma once
#include "host/audio_output.h"

// Connects to the PulseAudio server the environment names (PULSE_SERVER, or the
// user's own; PipeWire's serves the same protocol), at most half a second, starting
// none. The device it gives plays a stream asked to hold about the frames given,
// and its heard position is the server's playback clock (interpolated between its
// timing reports). nullptr when no server answers.
const HostAudioDevice* PulseAudioConnect();
