// The headless PC, decoded sprites and a recording sound device for the presentation's tests.
#include "tests/intro/presentation_fixture.h"

#include "graphics/image.h"
#include "graphics/quad.h"
#include "intro/driver.h"
#include "intro/presentation_sound.h"
#include "intro/timeline.h"
#include "picture/decode_jpeg.h"
#include "intro/command_line.h"
#include "pc/dos_memory.h"
#include "pc/pc_reset.h"
#include "pc/video_bios.h"

const Sprite BackdropAtStart = Backdrop;
const Sprite FigureAtStart = Figure;
const Sprite Rocker1AtStart = Rocker1;
const Sprite Rocker2AtStart = Rocker2;

void PresentationTest::SetUp() {
    PcReset(true, 448);
    KeepCommandLine(0, nullptr);
    InitPictureDecoding();
    Backdrop = BackdropAtStart;
    Figure = FigureAtStart;
    Rocker1 = Rocker1AtStart;
    Rocker2 = Rocker2AtStart;
    Screen = Image{320, 200, DosSegment(VideoSegment), 0};
    SetUpSprites();
    SetVideoMode(GraphicsMode13h);
    TrailsMode = 0;
    FrameCount = 0;
    Flash = 0;
    ShownFlash = 0;
    FadeCount = 0;
    BeatStage = 0;
    LoopPosition = 0;
    LastLoopPosition = 9999;
    LoopSample = 1;
    HitSample = 2;
    InterludeSample = 3;
    RecordedLayerTest::SetUp();
}

std::vector<int> PresentationTest::HitVolumes() const {
    std::vector<int> volumes;
    const std::string hit = "SetInstrument 1 " + std::to_string(HitSample);
    const auto& calls = recorder.Calls;
    for (size_t i = 0; i + 1 < calls.size(); ++i)
        if (calls[i] == hit && calls[i + 1].rfind("SetVolume 1 ", 0) == 0)
            volumes.push_back(std::stoi(calls[i + 1].substr(12)));
    return volumes;
}

int PresentationTest::CallsStartingWith(const std::string& prefix) const {
    int count = 0;
    for (const std::string& call : recorder.Calls) count += call.rfind(prefix, 0) == 0;
    return count;
}
