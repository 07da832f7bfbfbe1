// The headless frame hook: scripted keys one a frame, the chosen frames written as PNG.
#include "host/headless/headless_backend.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include "pc/dos_exit.h"
#include "pc/dos_input.h"
#include "pc/keyboard.h"
#include "host/file_writers.h"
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

// The first capture that fails ends the run in one line; the writes after it are let go.
std::atomic<bool> CaptureFailed{false};

void FailCapture(const std::string& error) {
    if (!CaptureFailed.exchange(true)) HostFailure("RETRACE_CAPTURE: " + error);
}

// A frame as it was shown, written on a writer thread: encoding takes far longer
// than drawing the frame did.
struct CapturedFrame {
    WholeFile Png;  // opened on the frame thread, so a name that is no file stops the run there
    int Width, Height;
    std::vector<uint8_t> Pixels;
    uint8_t Palette[256 * 3];
    std::string TextPath, Text;  // text mode: the page as text as well
};

void WriteCaptured(CapturedFrame* frame) {
    std::string error;
    if (CaptureFailed) {
        WholeFileDiscard(&frame->Png);
        return;
    }
    if (!FinishIndexedPng(&frame->Png, frame->Pixels.data(), frame->Width, frame->Height, frame->Palette, &error) ||
        (!frame->TextPath.empty() && !WriteText(frame->TextPath, frame->Text, &error)))
        FailCapture(error);
}

void CaptureFrame(int64_t frame) {
    MonitorPicture picture = MonitorPictureAt(frame);
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06lld", static_cast<long long>(frame));
    std::string path = CaptureDirectory + name;
    auto captured = std::make_shared<CapturedFrame>();
    std::string error;
    if (!WholeFileOpen(&captured->Png, path + ".png", &error)) {
        std::fprintf(stderr, "retrace: RETRACE_CAPTURE: %s\n", error.c_str());
        DosExit(2);
    }
    captured->Width = picture.Width;
    captured->Height = picture.Height;
    captured->Pixels.assign(picture.Pixels,
                            picture.Pixels + static_cast<size_t>(picture.Width) * static_cast<size_t>(picture.Height));
    MonitorPaletteRgb(captured->Palette);
    if (VgaMode() != GraphicsMode13h) {
        captured->TextPath = path + ".txt";
        captured->Text = MonitorText();
    }
    FileWritersAdd([captured] { WriteCaptured(captured.get()); });
}

void OnFrame(int64_t frame) {
    if (End >= 0 && frame >= End) DosExit(0);
    // The port holds one scan code, so keys due in the same frame (a press and its
    // release, two presses) reach it one a frame, in order. Frames caught up in a row
    // have no port read between them: only the newest takes a key.
    if (MonitorFrameIsNewest(frame) && NextKey < Keys.size() && Keys[NextKey].Frame <= frame)
        KeyboardEvent(Keys[NextKey++].ScanCode);
    if (FrameTap) FrameTap(frame);
    if (Chosen(frame) && !CaptureFailed) CaptureFrame(frame);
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
    CaptureFailed = false;
    if (capture.All || !capture.Ranges.empty()) {
        // The frame thread and a few writers: more would only wait for the disk.
        unsigned cores = std::thread::hardware_concurrency();
        FileWritersStart(cores > 4 ? 4 : cores > 1 ? static_cast<int>(cores) : 1, 32);
    }
    VgaSetFrameHook(OnFrame);
    DosSetKeyWaitHook(EndWhenNoKeyCanCome);
}

void HeadlessSetFrameTap(HeadlessFrameTap tap) { FrameTap = tap; }

bool HeadlessKeysRanOut() { return KeysRanOut; }
