// Xvfb on a free display, windows found by title, screenshots, the pointer, resizes, close requests, keys.
#include "tests/window/x_session.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/support/run_program.h"

namespace {

// The program's path when it is on PATH, or "".
std::string OnPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return folder + "/" + name;
    return "";
}

// The X server: a helper of the tests, not a program under test, with the pipe it
// reports its display on.
pid_t StartServer(int readyFd) {
    std::string fd = std::to_string(readyFd);
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Windows may go while a test looks at them; such requests just find nothing.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool XToolsInstalled() { return !OnPath("Xvfb").empty() && !OnPath("xdotool").empty(); }

VirtualDisplay::~VirtualDisplay() {
    if (Connection_) XCloseDisplay(Connection_);
    if (Server_ > 0) {
        kill(Server_, SIGTERM);
        waitpid(Server_, nullptr, 0);
    }
}

void VirtualDisplay::Kill() {
    if (Connection_) XCloseDisplay(Connection_);
    Connection_ = nullptr;
    if (Server_ > 0) {
        kill(Server_, SIGKILL);
        waitpid(Server_, nullptr, 0);
    }
    Server_ = -1;
}

bool VirtualDisplay::Start(std::string* error) {
    int ready[2];
    if (pipe(ready) != 0) {
        *error = "no pipe";
        return false;
    }
    // Xvfb picks a free display itself and writes its number once it accepts clients.
    Server_ = StartServer(ready[1]);
    close(ready[1]);
    std::string number;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (number.empty()) {
        *error = "Xvfb did not start";
        return false;
    }
    Name_ = ":" + number;
    XSetErrorHandler(IgnoreXErrors);
    Connection_ = XOpenDisplay(Name_.c_str());
    if (!Connection_) *error = "cannot connect to Xvfb at " + Name_;
    return Connection_ != nullptr;
}

double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long ticks = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int number = 3; number <= 15 && fields >> field; ++number)
        if (number >= 14) ticks += std::stoll(field);
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

Window FindWindow(Display* display, const char* title) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(display, children[i], &name) && name && std::strcmp(name, title) == 0 &&
            XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable)
            found = children[i];
        if (name) XFree(name);
    }
    if (children) XFree(children);
    return found;
}

Screenshot TakeScreenshot(Display* display, Window window) {
    Screenshot shot;
    WindowSize(display, window, &shot.Width, &shot.Height);
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(shot.Width),
                              static_cast<unsigned>(shot.Height), AllPlanes, ZPixmap);
    if (!image) return Screenshot{};
    shot.Pixels.resize(static_cast<size_t>(shot.Width) * shot.Height);
    for (int y = 0; y < shot.Height; ++y)
        for (int x = 0; x < shot.Width; ++x)
            shot.Pixels[static_cast<size_t>(y) * shot.Width + x] =
                static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return shot;
}

bool PointerVisible(Display* display) {
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) return false;
    bool visible = false;
    // Each pixel is ARGB in the low 32 bits of a long.
    for (size_t i = 0; i < size_t{image->width} * image->height; ++i) visible |= (image->pixels[i] >> 24 & 0xFF) != 0;
    XFree(image);
    return visible;
}

void WindowSize(Display* display, Window window, int* width, int* height) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    *width = attributes.width;
    *height = attributes.height;
}

void ResizeWindow(Display* display, Window window, int width, int height) {
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
}

void RequestClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

bool RunXdotool(const VirtualDisplay& display, Window window, const std::vector<std::string>& args) {
    XSetInputFocus(display.Connection(), window, RevertToParent, CurrentTime);
    XSync(display.Connection(), False);
    return RunProgram(OnPath("xdotool"), args, {{"DISPLAY", display.Name()}}, 10).ExitCode == 0;
}

bool TypeKeys(const VirtualDisplay& display, Window window, const std::string& keys) {
    std::vector<std::string> args = {"key", "--delay", "30"};
    std::istringstream names(keys);
    for (std::string name; names >> name;) args.push_back(name);
    return RunXdotool(display, window, args);
}
