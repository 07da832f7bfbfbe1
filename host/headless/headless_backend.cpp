// The headless frame hook: scripted keys one a frame, the chosen frames written as PNG.
#include "host/headless/headless_backend.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <sstream>
#include <thread>
#include "pc/dos_exit.h"
#include "pc/dos_input.h"
#include "pc/keyboard.h"
#include "host/file_writers.h"
#include "host/monitor_picture.h"
#include "host/png/png_writer.h"
#include "host/shown_value.h"
#include "pc/vga.h"
#include "host/whole_file.h"

namespace {

CaptureSelection Capture;
std::string CaptureDirectory;
std::vector<ScriptedKey> Keys;
size_t NextKey = 0;
HeadlessFrameTap FrameTap = nullptr;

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
    // The port holds one scan code, so keys due in the same frame (a press and its
    // release, two presses) reach it one a frame, in order. Frames caught up in a row
    // have no port read between them: only the newest takes a key.
    if (MonitorFrameIsNewest(frame) && NextKey < Keys.size() && Keys[NextKey].Frame <= frame)
        KeyboardEvent(Keys[NextKey++].ScanCode);
    if (FrameTap) FrameTap(frame);
    if (Chosen(frame) && !CaptureFailed) CaptureFrame(frame);
}

bool ParseFrame(const std::string& text, int64_t* frame) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    *frame = std::stoll(text);
    return true;
}

}  // namespace

bool ParseCaptureSelection(const std::string& text, CaptureSelection* selection, std::string* error) {
    *selection = {};
    if (text == "all") {
        selection->All = true;
        return true;
    }
    if (text.empty() || text.back() == ',') {
        *error = "a list may not be empty or end with a comma";
        return false;
    }
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        size_t dash = item.find('-');
        int64_t first = 0, last = 0;
        bool ok = ParseFrame(item.substr(0, dash), &first);
        if (ok) ok = dash == std::string::npos ? (last = first, true) : ParseFrame(item.substr(dash + 1), &last);
        if (!ok || last < first) {
            *error = ShownValue(item) + " is not a frame or a range of frames (all, 10, 100-200)";
            return false;
        }
        selection->Ranges.push_back({first, last});
    }
    if (selection->Ranges.empty()) {
        *error = "no frames given";
        return false;
    }
    return true;
}

void HeadlessStart(const CaptureSelection& capture, const std::string& directory,
                   const std::vector<ScriptedKey>& keys) {
    Capture = capture;
    CaptureDirectory = directory;
    Keys = keys;
    NextKey = 0;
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
