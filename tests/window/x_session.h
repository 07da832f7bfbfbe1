// The tests' private X server, and what they do with a program's window in it.
#pragma once
// Running a program in a private X server: Xvfb on a free display, the program's
// window found by title, screenshots, real key events (XTEST, through xdotool) and
// the window manager's close request.
#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// True when Xvfb and xdotool are installed.
bool XToolsInstalled();

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay();

    // A 1280 x 1024 x 24 screen on the first free display number.
    bool Start(std::string* error);
    const std::string& Name() const { return Name_; }
    // The server goes away at once, as when it crashes (this side's connection first).
    void Kill();
    Display* Connection() const { return Connection_; }

private:
    pid_t Server_ = -1;
    std::string Name_;
    Display* Connection_ = nullptr;
};

// Processor time (user + system) a running program has used so far, in seconds.
double CpuSeconds(pid_t pid);

// The viewable top-level window with this title, or 0.
Window FindWindow(Display* display, const char* title);

struct Screenshot {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;  // 0xRRGGBB, row-major
    uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};
Screenshot TakeScreenshot(Display* display, Window window);

// Whether the pointer's cursor has any visible pixel (a hidden pointer is a blank one).
bool PointerVisible(Display* display);

void WindowSize(Display* display, Window window, int* width, int* height);
void ResizeWindow(Display* display, Window window, int width, int height);
// What a window manager sends when the close button is pressed.
void RequestClose(Display* display, Window window);
// Focuses the window and runs xdotool with these arguments (commands may follow
// each other: "keydown Alt_L key Down keyup Alt_L").
bool RunXdotool(const VirtualDisplay& display, Window window, const std::vector<std::string>& args);
// Focuses the window and types `keys` (xdotool names, e.g. "Escape", "alt+Return",
// several separated by spaces) as real key events.
bool TypeKeys(const VirtualDisplay& display, Window window, const std::string& keys);
