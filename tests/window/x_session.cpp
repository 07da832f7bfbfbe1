#include "tests/window/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

bool OnPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

// The current environment with `settings` ("NAME=value", or "NAME" to remove) applied.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& settings) {
    std::vector<std::string> result;
    auto nameOf = [](const std::string& s) { return s.substr(0, s.find('=')); };
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (const std::string& s : settings) replaced |= nameOf(s) == nameOf(entry);
        if (!replaced) result.push_back(entry);
    }
    for (const std::string& s : settings)
        if (s.find('=') != std::string::npos) result.push_back(s);
    return result;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

pid_t Spawn(std::vector<std::string> arguments, std::vector<std::string> environment,
            bool quiet = false, const std::string& stderrPath = "") {
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);
    pid_t pid = fork();
    if (pid == 0) {
        if (quiet) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
        }
        if (!stderrPath.empty()) dup2(open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// Windows may go while a test looks at them; such requests just find nothing.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

int ExitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

bool XToolsInstalled() { return OnPath("Xvfb") && OnPath("xdotool"); }

bool WaitUntil(double seconds, const std::function<bool()>& condition) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

VirtualDisplay::~VirtualDisplay() {
    if (Connection_) XCloseDisplay(Connection_);
    if (Server_ > 0) {
        kill(Server_, SIGTERM);
        waitpid(Server_, nullptr, 0);
    }
}

bool VirtualDisplay::Start(std::string* error) {
    int ready[2];
    if (pipe(ready) != 0) {
        *error = "no pipe";
        return false;
    }
    // Xvfb picks a free display itself and writes its number once it accepts clients.
    Server_ = Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                     "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                    EnvironmentWith({}), true);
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

ChildProgram::ChildProgram(const std::string& path, const std::vector<std::string>& settings,
                           const std::string& stderrPath)
    : Pid_(Spawn({path}, EnvironmentWith(settings), false, stderrPath)) {}

ChildProgram::~ChildProgram() {
    if (Pid_ > 0) {
        kill(Pid_, SIGKILL);
        waitpid(Pid_, nullptr, 0);
    }
}

double ChildProgram::CpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(Pid_) + "/stat");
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

bool ChildProgram::WaitForExit(double seconds, int* code) {
    int status = 0;
    bool ended = WaitUntil(seconds, [&] { return waitpid(Pid_, &status, WNOHANG) == Pid_; });
    if (ended) {
        *code = ExitCodeOf(status);
        Pid_ = -1;
    }
    return ended;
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

bool TypeKeys(const VirtualDisplay& display, Window window, const std::string& keys) {
    XSetInputFocus(display.Connection(), window, RevertToParent, CurrentTime);
    XSync(display.Connection(), False);
    pid_t pid = Spawn({"xdotool", "key", "--delay", "30", keys},
                      EnvironmentWith({"DISPLAY=" + display.Name()}));
    int status = 0;
    return waitpid(pid, &status, 0) == pid && ExitCodeOf(status) == 0;
}
