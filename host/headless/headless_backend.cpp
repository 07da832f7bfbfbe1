// The headless frame hook: scripted keys one a frame, the chosen frames written as PNG.
#include "host/headless/headless_backend.h"

#include <cstdio>
#include "pc/dos_exit.h"
#include "pc/dos_input.h"
#include "pc/keyboard.h"
#include "host/monitor_picture.h"
#include "host/png/png_writer.h"
#include "pc/vga.h"
#include "host/whole_file.h"

namespace {

CaptureSelection Capture;
std::string CaptureDirectory;
std::vector<ScriptedKey> Keys;
size_t NextKey = 0;
HeadlessFrameTap FrameTap = nullptr;
bool KeysRanOut = false;
int64_t End = -1;

// The page as text, as a whole file or none.
bool WriteText(const std::string& path, const std::string& text, std::string* error) {
    WholeFile file;
    if (!WholeFileOpen(&file, path, error)) return false;
    if (std::fputs(text.c_str(), file.File) == EOF) {
        *error = WholeFileWriteError(file);
        WholeFileDiscard(&file);
        return false;
    }
    return WholeFileFinish(&file, error);
}

// Nobody types on a headless PC: once the script is used up, a program that waits
// for a key would wait for ever.
void EndWhenNoKeyCanCome() {
    if (NextKey < Keys.size()) return;
    KeysRanOut = true;
    std::fprintf(stderr, "retrace: the program waits for a key and RETRACE_KEYS has none left\n");
    DosExit(2);
}

bool Chosen(int64_t frame) {
    if (Capture.All) return true;
    for (const auto& [first, last] : Capture.Ranges)
        if (frame >= first && frame <= last) return true;
    return false;
}

void OnFrame(int64_t frame) {
    if (End >= 0 && frame >= End) DosExit(0);
    // The port holds one scan code, so keys due in the same frame (a press and its
    // release, two presses) reach it one a frame, in order. Frames caught up in a row
    // have no port read between them: only the newest takes a key.
    bool newest = frame + 1 >= VgaFramesBegunBy(ClockNow());
    if (newest && NextKey < Keys.size() && Keys[NextKey].Frame <= frame) KeyboardEvent(Keys[NextKey++].ScanCode);
    if (FrameTap) FrameTap(frame);
    if (!Chosen(frame)) return;
    MonitorPicture picture = MonitorPictureAt(frame);
    static std::vector<uint8_t> rgb;
    MonitorPictureRgb(picture, &rgb);
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06lld", static_cast<long long>(frame));
    std::string path = CaptureDirectory + name;
    std::string error;
    if (!WritePng(path + ".png", rgb.data(), picture.Width, picture.Height, &error) ||
        (VgaMode() != GraphicsMode13h && !WriteText(path + ".txt", MonitorText(), &error))) {
        std::fprintf(stderr, "retrace: RETRACE_CAPTURE: %s\n", error.c_str());
        DosExit(2);
    }
}

}  // namespace

void HeadlessStart(const CaptureSelection& capture, const std::string& directory,
                   const std::vector<ScriptedKey>& keys, int64_t end) {
    End = end;
    Capture = capture;
    CaptureDirectory = directory;
    Keys = keys;
    NextKey = 0;
    KeysRanOut = false;
    FrameTap = nullptr;
    VgaSetFrameHook(OnFrame);
    DosSetKeyWaitHook(EndWhenNoKeyCanCome);
}

void HeadlessSetFrameTap(HeadlessFrameTap tap) { FrameTap = tap; }

bool HeadlessKeysRanOut() { return KeysRanOut; }
