// Feeds a headless run's frames and sound to ffmpeg and puts the video under its name at the end.
#include "platform/headless/video_recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/dos_exit.h"
#include "platform/headless/audio_track.h"
#include "platform/headless/ffmpeg_encoder.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/recording_progress.h"
#include "platform/headless/recording_survey.h"
#include "platform/monitor_picture.h"
#include "platform/nearest_scaler.h"
#include "platform/sound/audio_output.h"
#include "platform/stop_signals.h"
#include "platform/vga.h"

namespace {

// A run that plays no sound gets a silent track at the usual CD rate.
constexpr uint32_t SilentRate = 44100;

enum class Mode { Off, Prepared, Pass, Recording, Frames, Done };

Mode Current = Mode::Off;
RecordingSettings Settings;
std::string Ffmpeg;
std::string Temporary;  // the name ffmpeg writes, renamed to the video's at the end
Survey Plan;
Encoder Job;
AudioTrack Track;
MonitorPicture Picture;
NearestScaler Scaler;
std::vector<uint8_t> Scaled;
std::vector<int16_t> Sound;
int64_t Recorded = 0;

void Say(const std::string& message) {
    ProgressClear();
    std::fprintf(stderr, "retrace: %s\n", message.c_str());
}

void RemoveTemporary() { unlink(Temporary.c_str()); }

// Ends the recording with nothing under the target's name.
void Abandon(const std::string& why) {
    EncoderAbort(&Job);
    RemoveTemporary();
    Current = Mode::Done;
    Say(why + "; " + Settings.Path + " not written");
}

// A failure while the run goes on: the recording ends, and the run with it.
[[noreturn]] void Fail(const std::string& error) {
    if (Job.Interrupted) StopIfRequested();  // the stop's own way out, below
    Abandon("recording failed: " + error);
    DosExit(2);
}

void SendSound() {
    std::string error;
    bool sent = Sound.empty() || EncoderSendSound(&Job, Sound.data(), Sound.size() / 2, &error);
    Sound.clear();
    if (!sent) Fail(error);
}

void OnFrame(int64_t frame) {
    bool beyond = Settings.To >= 0 && frame >= Settings.To;
    if (Current == Mode::Pass || Current == Mode::Frames) {
        if (beyond) DosExit(0);
        if (Current == Mode::Pass) SurveySawFrame(frame);
        return;
    }
    if (Current != Mode::Recording || frame < Settings.From) return;
    if (beyond) DosExit(0);  // the exit finishes the file
    RenderMonitorPicture(&Picture);
    NearestScalerResize(&Scaler, Picture.Width, Picture.Height, Settings.Width, Settings.Height);
    ScaleNearest(Scaler, Picture.Rgb.data(), Scaled.data());
    std::string error;
    if (!EncoderSendFrame(&Job, Scaled.data(), Scaled.size(), &error)) Fail(error);
    ++Recorded;
    AudioTrackSettle(&Track, AudioOutputTakenUntil(), &Sound);
    AudioTrackExtend(&Track, TrackSamplesForFrames(Recorded, Track.Rate), false, &Sound);
    SendSound();
    ProgressFrame(Recorded);
}

void OnSound(const int16_t* stereo, uint32_t frames, uint32_t rate, Nanoseconds streamStart, uint64_t first) {
    if (Current == Mode::Pass) SurveySawSound(rate);
    if (Current != Mode::Recording) return;
    if (!AudioTrackAdd(&Track, stereo, frames, rate, streamStart, first, &Sound))
        Fail("the card's output rate changed to " + std::to_string(rate) + " Hz; the video's sound is at " +
             std::to_string(Track.Rate) + " Hz");
    SendSound();
}

void Finish() {
    if (Recorded == 0) {
        Abandon("the run ended before frame " + std::to_string(Settings.From));
        DosExit(2);
    }
    AudioTrackExtend(&Track, TrackSamplesForFrames(Recorded, Track.Rate), true, &Sound);
    SendSound();
    std::string error;
    if (!EncoderFinish(&Job, &error)) {
        Abandon(Job.Interrupted ? "recording stopped" : "recording failed: " + error);
        StopIfRequested();  // the run ended by itself, but the recording did not: not 0
        DosExit(2);
    }
    if (std::rename(Temporary.c_str(), Settings.Path.c_str()) != 0) {
        Abandon("cannot put the video in place: " + std::string(std::strerror(errno)));
        DosExit(2);
    }
    Current = Mode::Done;
    ProgressEnd(Recorded);
}

// Whatever ends the run ends the recording: a stop signal leaves nothing behind,
// any other end completes the file.
void AtExit() {
    switch (Current) {
        case Mode::Prepared:
            // Stopped during the first pass; otherwise refused, and it has said why.
            if (StopSignalReceived()) Say("recording stopped; " + Settings.Path + " not written");
            RemoveTemporary();
            break;
        case Mode::Recording:
            if (StopSignalReceived()) {
                Abandon("recording stopped");
                break;
            }
            Finish();
            break;
        case Mode::Frames:
            Current = Mode::Done;
            if (!StopSignalReceived()) DosExit(2);  // frames and sound, but no video
            break;
        default:
            break;
    }
}

// Makes (or empties) the file ffmpeg will write, to find a bad path before the run.
bool Reachable(const std::string& path, std::string* error) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = "RETRACE_VIDEO: cannot write '" + Settings.Path + "': " + std::strerror(errno);
        return false;
    }
    close(fd);
    return true;
}

// "dir/intro.mp4" without its last extension: "dir/intro".
std::string Stem(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1
               ? path
               : path.substr(0, dot);
}

// No ffmpeg: the stretch as captured frames and the run's sound as a WAV file.
bool FallBackToFrames(CaptureSelection* capture, std::string* captureDirectory, std::string* wavPath) {
    std::string stem = Stem(Settings.Path);
    *capture = {};
    capture->Ranges.push_back({Settings.From, Settings.To >= 0 ? Settings.To - 1 : INT64_MAX});
    *captureDirectory = stem + "-frames";
    if (wavPath->empty()) *wavPath = stem + ".wav";
    Say("ffmpeg is not installed (apt-get install ffmpeg): writing the frames to " + *captureDirectory +
        "/ and the sound to " + *wavPath + " instead of " + Settings.Path);
    Current = Mode::Frames;
    AtDosExit(AtExit);
    return true;
}

}  // namespace

bool RecordingPrepare(const RecordingSettings& settings, CaptureSelection* capture, std::string* captureDirectory,
                      std::string* wavPath, std::string* tracePath, std::string* error) {
    Settings = settings;
    // Something that is not a file (a folder, a device, a pipe) is never written into.
    struct stat st;
    if (stat(Settings.Path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        *error = "RETRACE_VIDEO: '" + Settings.Path + "' is not a regular file";
        return false;
    }
    Ffmpeg = FindFfmpeg();
    if (Ffmpeg.empty()) return FallBackToFrames(capture, captureDirectory, wavPath);
    Temporary = Settings.Path + ".part";
    if (!Reachable(Temporary, error)) return false;
    InstallStopSignals();  // a stop while the first pass runs ends through DosExit too
    Current = Mode::Prepared;
    AtDosExit(AtExit);
    if (SurveyFork(&Plan)) {
        Current = Mode::Pass;
        *capture = {};
        wavPath->clear();
        tracePath->clear();
        return true;
    }
    if (Plan.Frames >= 0 && Plan.Frames <= Settings.From) {
        *error = "RETRACE_VIDEO_FROM: the run shows " + std::to_string(Plan.Frames) + " frames, so frame " +
                 std::to_string(Settings.From) + " never comes";
        return false;
    }
    return true;
}

void RecordingStart() {
    HeadlessSetFrameTap(OnFrame);
    AudioOutputSetTap(OnSound);
    if (Current != Mode::Prepared) return;
    EncoderSettings encoding;
    encoding.Program = Ffmpeg;
    encoding.Output = Temporary;
    encoding.Lossless = Settings.Lossless;
    encoding.Width = Settings.Width;
    encoding.Height = Settings.Height;
    encoding.AudioRate = Plan.Rate ? Plan.Rate : SilentRate;
    std::string error;
    if (!EncoderStart(&Job, encoding, &error)) {
        Abandon("recording failed: " + error);
        DosExit(2);
    }
    Current = Mode::Recording;
    Recorded = 0;
    Scaled.resize(static_cast<size_t>(Settings.Width) * static_cast<size_t>(Settings.Height) * 3);
    AudioTrackReset(&Track, VgaRetraceStart(Settings.From), encoding.AudioRate);
    int64_t end = Plan.Frames;
    if (Settings.To >= 0 && (end < 0 || Settings.To < end)) end = Settings.To;
    ProgressStart(Settings.Path, end >= 0 ? end - Settings.From : 0);
}
