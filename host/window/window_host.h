// The window host as the programs find it: a module loaded, with SDL, only by a run that uses it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "host/host_types.h"

// What the composition root asks of the window host (see window_backend.h,
// screenshot.h and window_audio.h). The host is a module of its own, so that a
// headless run never loads SDL and the libraries under it.
struct WindowHost {
    bool (*Start)(int scale, HostPresentKind present, std::string* error);
    void (*ScriptKeys)(const std::vector<ScriptedKey>& keys);
    void (*ScreenshotStart)(const std::string& folder);
    void (*AudioChoose)(HostAudioKind kind, uint32_t latencyMs);
    void (*AudioInstall)();
};

// The module's one entry, found by name once it is loaded.
extern "C" const WindowHost* RetraceWindowHost();
