// Loading the window host module: beside the program, else where the build put it.
#include "host/window_host_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace {

const WindowHost* Loaded = nullptr;

// The folder of the running program, with its final slash.
std::string ProgramFolder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    std::string program(path, static_cast<size_t>(length));
    return program.substr(0, program.rfind('/') + 1);
}

}  // namespace

const WindowHost* LoadWindowHost(std::string* error) {
    if (Loaded) return Loaded;
    void* module = nullptr;
    for (const std::string& path : {ProgramFolder() + RETRACE_WINDOW_MODULE_NAME, std::string(RETRACE_WINDOW_MODULE)}) {
        module = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (module) break;
    }
    if (!module) {
        const char* reason = dlerror();
        *error = std::string("no window: cannot load the window host: ") + (reason ? reason : "not found");
        return nullptr;
    }
    auto entry = reinterpret_cast<const WindowHost* (*)()>(dlsym(module, "RetraceWindowHost"));
    if (!entry) {
        *error = "no window: the window host module has no entry";
        return nullptr;
    }
    Loaded = entry();
    return Loaded;
}
