// The host's audio device: PulseAudio's where chosen or found, else SDL's, pulling from the PC's audio output.
#include "host/window/window_audio.h"

#include <SDL.h>
#include <cstdio>
#include "host/audio_output.h"
#include "host/window/pulse_audio.h"

namespace {

HostAudioKind Kind = HostAudioKind::Auto;

AudioSource Pull = nullptr;
SDL_AudioDeviceID Device = 0;
bool Tried = false;
bool Up = false;

void Pulled(void*, Uint8* stream, int bytes) {
    Pull(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(bytes) / 4);
}

// SDL's audio comes up once per run; a dummy driver counts as no audio.
bool HostAudioUp() {
    if (!Tried) {
        Tried = true;
        Up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        const char* driver = Up ? SDL_GetCurrentAudioDriver() : nullptr;
        if (Up && (!driver || SDL_strcmp(driver, "dummy") == 0)) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            Up = false;
        }
    }
    return Up;
}

bool Open(uint32_t rate, uint32_t frames, AudioSource pull, uint32_t* chunkFrames) {
    if (!HostAudioUp()) return false;
    Pull = pull;
    SDL_AudioSpec want{}, have{};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // Two buffers of half of what the path is to hold: a DMA card reads as the clock
    // runs, so a pull may be longer than its program mixes ahead.
    want.samples = static_cast<Uint16>(frames / 2 > 64 ? frames / 2 : 64);
    want.callback = Pulled;
    Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (Device == 0) return false;
    *chunkFrames = have.samples;  // before the first pull, which may read it
    SDL_PauseAudioDevice(Device, 0);
    return true;
}

void Close() {
    SDL_CloseAudioDevice(Device);
    Device = 0;
}

void Shutdown() {
    if (Up) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Tried = Up = false;
}

constexpr HostAudioDevice SdlDevice{"SDL", Open, Close, Shutdown, nullptr, nullptr};

}  // namespace

void WindowAudioChoose(HostAudioKind kind, uint32_t latencyMs) {
    Kind = kind;
    AudioOutputSetLatency(latencyMs);
}

void WindowAudioInstall() {
    const HostAudioDevice* device = Kind == HostAudioKind::Sdl ? nullptr : PulseAudioConnect();
    if (!device && Kind == HostAudioKind::PulseAudio)
        std::fprintf(stderr, "retrace: no PulseAudio server answers (RETRACE_AUDIO=pulse); playing silently\n");
    AudioOutputSetHostDevice(device ? device : Kind == HostAudioKind::PulseAudio ? nullptr : &SdlDevice);
}
