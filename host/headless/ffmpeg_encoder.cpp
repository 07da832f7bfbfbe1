// Runs ffmpeg on two pipes, never blocking on one while ffmpeg waits for the other.
#include "host/headless/ffmpeg_encoder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

#include "pc/stop_request.h"

extern char** environ;

namespace {

// Frames that may wait in our queue before a frame waits for ffmpeg to read.
constexpr size_t QueuedFrames = 4;
// Larger pipes than the 64 KB default: fewer wake-ups for frames of megabytes.
constexpr int PipeBytes = 1 << 20;
// The lowest descriptor our pipe ends are moved to, clear of 0 to 4 in the child.
constexpr int HighDescriptor = 10;
// How often a wait for ffmpeg to read looks at whether it has reported an error or
// stopped working.
constexpr int CheckMilliseconds = 100;
// An ffmpeg that reads nothing and uses no processor time this long has stopped.
constexpr int IdleChecks = 5;
// The encoder's frame threads: about 30 MB each at 1920 x 1440, where 6 keep ffmpeg
// under 400 MB; on a busy machine more add memory faster than speed.
constexpr int EncoderThreads = 6;
// How long a stopped ffmpeg has to end once its inputs are closed.
constexpr int EndMilliseconds = 1000;

// A 16 x 16 palette for a GIF holding every colour the show can have: the 64 greys
// of the DAC and the colours whose components are 0, 21, 42 or 63 (the text colours),
// each as the monitor shows it (VgaTo8Bit); the rest black.
std::string GifPalette() {
    std::string expand = "floor((V*255+31)/63)";
    auto component = [&](const std::string& level) {
        std::string v = "21*" + level;
        std::string shown = expand;
        shown.replace(shown.find('V'), 1, v);
        std::string grey = expand;
        grey.replace(grey.find('V'), 1, "(X+16*Y)");
        return "'if(lt(X+16*Y,64)," + grey + ",if(lt(X+16*Y,128)," + shown + ",0))'";
    };
    return "color=c=black:s=16x16:d=1,format=rgb24,geq=r=" + component("floor((X+16*Y-64)/16)") +
           ":g=" + component("mod(floor((X+16*Y-64)/4),4)") + ":b=" + component("mod(X+16*Y-64,4)");
}

std::vector<std::string> Arguments(const EncoderSettings& s) {
    std::string source = std::to_string(s.SourceWidth) + "x" + std::to_string(s.SourceHeight);
    std::string rate = s.Fps ? std::to_string(s.Fps) : "25175000/359200";
    // Both inputs are raw with every parameter given: nothing to probe, so ffmpeg
    // reads no input ahead of the other at start.
    std::vector<std::string> a = {
        // Each line tagged with its level: errors tell a failure, and the info line of a
        // stop signal says why an ffmpeg went idle.
        s.Program, "-hide_banner", "-nostdin", "-nostats", "-loglevel", "level+info", "-y",
        "-thread_queue_size", "64", "-probesize", "32", "-analyzeduration", "0",
        "-f", "rawvideo", "-pix_fmt", "rgb24", "-video_size", source, "-framerate", rate, "-i", "pipe:3"};
    if (s.AudioRate)
        a.insert(a.end(), {"-thread_queue_size", "64", "-probesize", "32", "-analyzeduration", "0", "-f", "s16le",
                           "-ar", std::to_string(s.AudioRate), "-ac", "2", "-i", "pipe:4"});
    // Sharp, as the monitor's pixels are: each output pixel takes the source pixel
    // under its centre, as the host's own scaler does, in RGB before any conversion.
    std::string sharp = "scale=" + std::to_string(s.Width) + ":" + std::to_string(s.Height) + ":flags=neighbor,format=rgb24";
    // Browsers play 8-bit 4:2:0; BT.709 as HD players assume it, tagged so.
    std::string yuv = sharp + ",scale=out_color_matrix=bt709:out_range=tv,format=yuv420p";
    // Where every source pixel covers a colour sample or more, converting at the source's
    // size and scaling straight to 4:2:0 costs a tenth as much; the brightness is the same,
    // and a colour edge falls on the source pixel under each colour sample. Smaller, the
    // colour samples are mixed from the scaled picture, as no source pixel may be lost.
    if (s.Width >= 2 * s.SourceWidth && s.Height >= 2 * s.SourceHeight)
        yuv = "scale=out_color_matrix=bt709:out_range=tv,format=yuv444p,scale=" + std::to_string(s.Width) + ":" +
              std::to_string(s.Height) + ":flags=neighbor,format=yuv420p";
    std::vector<std::string> tags = {"-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709"};
    std::vector<std::string> codecs;
    bool matroska = s.Format == VideoFormat::Mkv;
    switch (s.Format) {
        case VideoFormat::Mp4:
        case VideoFormat::Mkv:
            // The pictures are flat and blocky: veryfast makes files about as small as
            // the slower presets, for half the work. Motion searched to whole pixels only
            // (a source pixel is several wide): no half-pixel copies of each frame to make
            // and hold, 9 MB a frame at 1920 x 1440 in 4:2:0, 27 MB in RGB. 4 x 4 intra
            // blocks the only small partitions: less work, and smaller files here.
            if (s.Lossless)
                // Scaled as planes, the same pixels for less work than packed RGB; without
                // the weighted copies of reference frames. Lossless, the pictures are the
                // same whatever the encoder searches.
                codecs = {"-map",         "0:v:0",
                          "-vf",          "format=gbrp," + sharp,
                          "-c:v",         "libx264rgb",
                          "-qp",          "0",
                          "-preset",      "veryfast",
                          "-x264-params", "subme=0:me=dia:partitions=i4x4:weightp=0",
                          "-c:a",         matroska ? "flac" : "alac"};
            else {
                // Without the deblocking filter the pixels' edges stay sharp and the files
                // smaller; without B-frames it takes less work again, and fewer frames wait
                // in memory. The lookahead on 4 threads, 4 frames ahead of the encoder,
                // keeps the frame threads fed.
                codecs = {"-map", "0:v:0", "-vf", yuv, "-c:v", "libx264", "-preset", "veryfast", "-crf", "16"};
                codecs.insert(codecs.end(), {"-x264-params",
                                             "no-deblock=1:bframes=0:subme=0:me=dia:partitions=i4x4:"
                                             "lookahead-threads=4:sync-lookahead=4"});
                codecs.insert(codecs.end(), tags.begin(), tags.end());
                // The fast coder: at this rate it sounds as good as the default (ffmpeg once
                // made it the default for that) in a third of the time, time that ffmpeg
                // spends on the one thread that also feeds the picture encoder.
                codecs.insert(codecs.end(), {"-c:a", "aac", "-aac_coder", "fast", "-b:a", "192k"});
            }
            // MP4's clock holds the display's rate exactly (Matroska's counts whole
            // milliseconds).
            if (matroska) codecs.insert(codecs.end(), {"-f", "matroska"});
            else codecs.insert(codecs.end(), {"-movflags", "+faststart", "-f", "mp4"});
            break;
        case VideoFormat::WebM:
            codecs = {"-map", "0:v:0", "-vf", yuv, "-c:v", "libvpx-vp9", "-crf", "24", "-b:v", "0",
                      "-deadline", "good", "-cpu-used", "5", "-row-mt", "1"};
            codecs.insert(codecs.end(), tags.begin(), tags.end());
            // Opus runs at 48 kHz.
            codecs.insert(codecs.end(), {"-c:a", "libopus", "-b:a", "160k", "-ar", "48000", "-f", "webm"});
            break;
        case VideoFormat::Gif:
            // The colours exactly, from a palette that holds them all: no dithering.
            codecs = {"-filter_complex", "[0:v]" + sharp + "[v];" + GifPalette() + "[p];[v][p]paletteuse=dither=none[g]",
                      "-map", "[g]", "-loop", "0", "-f", "gif"};
            break;
    }
    a.insert(a.end(), codecs.begin(), codecs.end());
    // x264 makes a frame thread and its buffers for every 2/3 of a processor it sees:
    // at 1920 x 1440 on 15 processors that held 950 MB.
    a.insert(a.end(), {"-threads", std::to_string(EncoderThreads)});
    if (s.AudioRate) a.insert(a.end(), {"-map", "1:a:0"});
    // No dates or version strings: the same run gives the same file.
    a.insert(a.end(), {"-fflags", "+bitexact", "-map_metadata", "-1", s.Output});
    return a;
}

size_t Waiting(const EncoderPipe& pipe) { return pipe.Pending.size() - pipe.Sent; }

// Writes as much of `bytes` as the pipe takes now, without blocking; how much it
// took, or -1 when ffmpeg has gone.
ssize_t WriteNow(int fd, const uint8_t* data, size_t bytes) {
    size_t done = 0;
    while (done < bytes) {
        ssize_t n = write(fd, data + done, bytes - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && errno == EAGAIN)
            break;
        else if (!(n < 0 && errno == EINTR))
            return -1;
    }
    return static_cast<ssize_t>(done);
}

// Writes what waits as far as the pipe takes it now; false when ffmpeg has gone.
bool WriteSome(EncoderPipe* pipe) {
    ssize_t n = WriteNow(pipe->Fd, pipe->Pending.data() + pipe->Sent, Waiting(*pipe));
    if (n < 0) return false;
    pipe->Sent += static_cast<size_t>(n);
    if (pipe->Sent == pipe->Pending.size()) {
        pipe->Pending.clear();
        pipe->Sent = 0;
    } else if (pipe->Sent > pipe->Pending.size() / 2) {
        pipe->Pending.erase(pipe->Pending.begin(), pipe->Pending.begin() + static_cast<std::ptrdiff_t>(pipe->Sent));
        pipe->Sent = 0;
    }
    return true;
}

// Queues bytes behind those waiting, writing straight from `data` when none wait.
bool Queue(EncoderPipe* pipe, const uint8_t* data, size_t bytes) {
    size_t written = 0;
    if (Waiting(*pipe) == 0) {
        ssize_t n = WriteNow(pipe->Fd, data, bytes);
        if (n < 0) return false;
        written = static_cast<size_t>(n);
    }
    pipe->Pending.insert(pipe->Pending.end(), data + written, data + bytes);
    return true;
}

// Lines of ffmpeg's that only inform; any other tells why it stops (an error), as
// does the line of a stop signal.
bool Telling(const std::string& line) {
    if (line.find("received signal") != std::string::npos) return true;
    for (const char* quiet : {"[info] ", "[warning] ", "[verbose] ", "[debug] "})
        if (line.find(quiet) != std::string::npos) return false;
    return line.find_first_not_of(" \t\r") != std::string::npos;
}

// ffmpeg's last telling line without its level tag, cut to one screen line and without
// control characters; empty when it said none. Read with pread: the file's offset is
// the one ffmpeg writes at.
std::string LastMessage(std::FILE* messages) {
    if (!messages) return "";
    std::string text, last;
    char buffer[4096];
    ssize_t n;
    while ((n = pread(fileno(messages), buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0)
        text.append(buffer, static_cast<size_t>(n));
    std::stringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (Telling(line)) last = line;
    for (const char* tag : {"[error] ", "[fatal] ", "[panic] ", "[info] "})
        if (size_t at = last.find(tag); at != std::string::npos) last.erase(0, at + std::strlen(tag));
    for (char& c : last)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    if (last.size() > 160) last = last.substr(0, 157) + "...";
    return last;
}

// Processor time ffmpeg has used, all its threads, in clock ticks (-1: not known);
// its state letter in `*state` ('T' while stopped, waiting for a SIGCONT).
long long ProcessorTicks(pid_t pid, char* state) {
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    std::FILE* file = std::fopen(path, "r");
    if (!file) return -1;
    char text[1024];
    size_t n = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[n] = '\0';
    const char* end = std::strrchr(text, ')');  // past the command name, which may hold anything
    long long user = 0, system = 0;
    if (!end ||
        std::sscanf(end + 1, " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lld %lld", state, &user, &system) != 3)
        return -1;
    return user + system;
}

void CloseInputs(Encoder* encoder) {
    for (EncoderPipe* pipe : {&encoder->Video, &encoder->Audio}) {
        if (pipe->Fd >= 0) close(pipe->Fd);
        pipe->Fd = -1;
        pipe->Pending.clear();
        pipe->Sent = 0;
    }
}

void Release(Encoder* encoder) {
    CloseInputs(encoder);
    if (encoder->Messages) std::fclose(encoder->Messages);
    encoder->Messages = nullptr;
    encoder->Pid = -1;
}

enum class Wait { Ended, Stopped, TimedOut };

// Waits for ffmpeg's end without letting a stop signal go unseen (waitpid would be
// restarted after the handler), at most `milliseconds` when that is not negative.
Wait WaitForExit(Encoder* encoder, int milliseconds, int* status) {
    for (int waited = 0;; waited += 5) {
        pid_t done = waitpid(encoder->Pid, status, WNOHANG);
        if (done == encoder->Pid || (done < 0 && errno != EINTR)) return Wait::Ended;
        if (StopSignalReceived()) {
            encoder->Interrupted = true;
            return Wait::Stopped;
        }
        if (milliseconds >= 0 && waited >= milliseconds) return Wait::TimedOut;
        timespec pause{0, 5000000};
        nanosleep(&pause, nullptr);
    }
}

// How ffmpeg ended, in its own words where it gave some.
std::string EndOf(int status, const std::string& message) {
    std::string how;
    if (WIFSIGNALED(status))
        how = "ffmpeg ended on signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    else if (int signal = 0; std::sscanf(message.c_str(), "Exiting normally, received signal %d", &signal) == 1)
        return "ffmpeg was stopped by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    else
        how = "ffmpeg failed (exit code " + std::to_string(WEXITSTATUS(status)) + ")";
    return message.empty() ? how : how + ": " + message;
}

// Closes its inputs and waits for ffmpeg's end (at most `milliseconds` when not
// negative, then it is killed); true when it wrote its file, else false and why.
bool Reap(Encoder* encoder, std::string* error, int milliseconds = -1) {
    CloseInputs(encoder);
    int status = 0;
    Wait end = WaitForExit(encoder, milliseconds, &status);
    if (end == Wait::Stopped) {
        *error = "stopped";
        return false;
    }
    if (end == Wait::TimedOut) {
        kill(encoder->Pid, SIGKILL);
        while (waitpid(encoder->Pid, &status, 0) < 0 && errno == EINTR) {
        }
        *error = "ffmpeg stopped taking input and did not end";
        Release(encoder);
        return false;
    }
    bool written = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!written) *error = EndOf(status, LastMessage(encoder->Messages));
    Release(encoder);
    return written;
}

// ffmpeg stopped reading: it failed, or ended before its input did.
bool Failed(Encoder* encoder, std::string* error) {
    if (Reap(encoder, error)) *error = "ffmpeg ended before the recording did";
    return false;
}

// Whether ffmpeg has used no processor time for IdleChecks checks in a row while input
// waited for it. Told to stop by a signal, it ends its reading of one input and then
// waits for ever on the other, whose sound we only make once it takes the pictures;
// closing the inputs (Reap) lets it end and say why.
bool Idle(Encoder* encoder, long long* ticks, int* idleChecks) {
    char state = '?';
    long long now = ProcessorTicks(encoder->Pid, &state);
    bool idle = now >= 0 && now == *ticks && state != 'T';
    *ticks = now;
    *idleChecks = idle ? *idleChecks + 1 : 0;
    return *idleChecks >= IdleChecks;
}

// Feeds both pipes as ffmpeg reads them until no more than `most` bytes of `pipe` wait.
bool Drain(Encoder* encoder, const EncoderPipe& pipe, size_t most, std::string* error) {
    long long ticks = -1;
    int idleChecks = 0;
    for (;;) {
        size_t before = Waiting(encoder->Video) + Waiting(encoder->Audio);
        if (!WriteSome(&encoder->Video) || !WriteSome(&encoder->Audio)) return Failed(encoder, error);
        if (Waiting(pipe) <= most) return true;
        if (StopSignalReceived()) {
            encoder->Interrupted = true;
            *error = "stopped";
            return false;
        }
        if (Waiting(encoder->Video) + Waiting(encoder->Audio) < before) idleChecks = 0;
        pollfd fds[2];
        nfds_t count = 0;
        for (const EncoderPipe* p : {&encoder->Video, &encoder->Audio})
            if (Waiting(*p) > 0) fds[count++] = {p->Fd, POLLOUT, 0};
        // A signal ends the wait early (EINTR), and is seen above. An error said while
        // ffmpeg takes no more input (its output has failed, and it waits for the other
        // input to end) means it will not take any.
        if (poll(fds, count, CheckMilliseconds) != 0) continue;
        if (!LastMessage(encoder->Messages).empty()) return Failed(encoder, error);
        if (Idle(encoder, &ticks, &idleChecks)) {
            if (Reap(encoder, error, EndMilliseconds)) *error = "ffmpeg ended before the recording did";
            return false;
        }
    }
}

bool SpawnFfmpeg(Encoder* encoder, const EncoderSettings& settings, int videoRead, int audioRead,
                 std::string* error) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fileno(encoder->Messages), 2);
    posix_spawn_file_actions_adddup2(&actions, videoRead, 3);
    if (audioRead >= 0) posix_spawn_file_actions_adddup2(&actions, audioRead, 4);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<std::string> arguments = Arguments(settings);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    int failed = posix_spawn(&encoder->Pid, settings.Program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        *error = "cannot start " + settings.Program + ": " + std::strerror(failed);
        encoder->Pid = -1;
        return false;
    }
    return true;
}

// A pipe whose write end is ours (close-on-exec, non-blocking) and whose read end
// sits at HighDescriptor or above.
bool MakePipe(int* readEnd, EncoderPipe* pipe) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    *readEnd = fcntl(ends[0], F_DUPFD_CLOEXEC, HighDescriptor);
    close(ends[0]);
    pipe->Fd = ends[1];
    fcntl(pipe->Fd, F_SETFL, O_NONBLOCK);
    fcntl(pipe->Fd, F_SETPIPE_SZ, PipeBytes);
    return *readEnd >= 0;
}

}  // namespace

std::string FindFfmpeg() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        std::string candidate = folder + "/ffmpeg";
        struct stat st;
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

bool EncoderStart(Encoder* encoder, const EncoderSettings& settings, std::string* error) {
    *encoder = Encoder{};
    encoder->Messages = std::tmpfile();
    int videoRead = -1, audioRead = -1;
    bool made = encoder->Messages && MakePipe(&videoRead, &encoder->Video) &&
                (!settings.AudioRate || MakePipe(&audioRead, &encoder->Audio));
    bool started = made && SpawnFfmpeg(encoder, settings, videoRead, audioRead, error);
    if (videoRead >= 0) close(videoRead);
    if (audioRead >= 0) close(audioRead);
    if (!made) *error = std::string("cannot make the pipes to ffmpeg: ") + std::strerror(errno);
    if (!started) Release(encoder);
    return started;
}

bool EncoderSendFrame(Encoder* encoder, const uint8_t* rgb, size_t bytes, std::string* error) {
    if (!Queue(&encoder->Video, rgb, bytes)) return Failed(encoder, error);
    return Drain(encoder, encoder->Video, QueuedFrames * bytes, error);
}

bool EncoderSendSound(Encoder* encoder, const int16_t* stereoFrames, size_t frames, std::string* error) {
    if (encoder->Audio.Fd < 0) return true;  // a video without sound
    // Little-endian 16-bit, as the host stores them.
    if (!Queue(&encoder->Audio, reinterpret_cast<const uint8_t*>(stereoFrames), frames * 4))
        return Failed(encoder, error);
    return Drain(encoder, encoder->Audio, SIZE_MAX, error);
}

bool EncoderFinish(Encoder* encoder, std::string* error) {
    if (!Drain(encoder, encoder->Video, 0, error) || !Drain(encoder, encoder->Audio, 0, error)) return false;
    return Reap(encoder, error);
}

void EncoderAbort(Encoder* encoder) {
    if (encoder->Pid > 0) {
        kill(encoder->Pid, SIGKILL);
        int status = 0;
        while (waitpid(encoder->Pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    Release(encoder);
}
