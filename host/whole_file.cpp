// Writing under a temporary name and renaming once complete.
#include "host/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include "host/shown_value.h"

namespace {

std::string Failed(const char* what, const std::string& path) {
    return std::string("cannot ") + what + " " + ShownValue(path) + ": " + std::strerror(errno);
}

}  // namespace

bool WholeFileOpen(WholeFile* file, const std::string& path, std::string* error) {
    WholeFileDiscard(file);
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        *error = ShownValue(path) + " is not a regular file";
        return false;
    }
    file->Path = path;
    file->TemporaryPath = path + "." + std::to_string(getpid()) + ".part";
    // A new file of our own: never an existing one, a FIFO or a link someone put there.
    int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = open(file->TemporaryPath.c_str(), flags, 0666);
    if (fd < 0 && errno == EEXIST && unlink(file->TemporaryPath.c_str()) == 0)
        fd = open(file->TemporaryPath.c_str(), flags, 0666);  // left by an earlier process of this id
    if (fd < 0) {
        *error = Failed("write", path);
        return false;
    }
    file->File = fdopen(fd, "wb");
    if (!file->File) {
        *error = Failed("write", path);
        close(fd);
        unlink(file->TemporaryPath.c_str());
        return false;
    }
    return true;
}

bool WholeFileFinish(WholeFile* file, std::string* error) {
    if (!file->File) return false;
    bool written = std::fflush(file->File) == 0 && !std::ferror(file->File);
    if (!written) *error = WholeFileWriteError(*file);
    bool closed = std::fclose(file->File) == 0;
    file->File = nullptr;
    if (written && !closed) *error = WholeFileWriteError(*file);
    if (written && closed && std::rename(file->TemporaryPath.c_str(), file->Path.c_str()) == 0) return true;
    if (written && closed) *error = Failed("write", file->Path);
    unlink(file->TemporaryPath.c_str());
    return false;
}

void WholeFileDiscard(WholeFile* file) {
    if (!file->File) return;
    std::fclose(file->File);
    file->File = nullptr;
    unlink(file->TemporaryPath.c_str());
}

std::string WholeFileWriteError(const WholeFile& file) { return Failed("write", file.Path); }
