// Feeds a headless run's frames and sound to ffmpeg and puts the video under its name at the end.
#include "host/headless/video_recording.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "pc/dos_exit.h"
#include "host/headless/audio_track.h"
#include "host/headless/ffmpeg_encoder.h"
#include "host/headless/headless_backend.h"
#include "host/headless/recording_progress.h"
#include "host/headless/recording_survey.h"
#include "host/monitor_picture.h"
#include "host/nearest_scaler.h"
#include "host/shown_value.h"
#include "host/audio_output.h"
#include "pc/stop_request.h"
#include "pc/trace.h"
#include "pc/vga.h"
#include "host/whole_file.h"

namespace {

// A run that plays no sound gets a silent track at the usual CD rate.
constexpr uint32_t SilentRate = 44100;

enum class Mode { Off, Prepared, Pass, Recording, Frames, Done };

Mode Current = Mode::Off;
RecordingSettings Settings;
std::string Ffmpeg;
WholeFile Video;  // its temporary name is the one ffmpeg writes, renamed at the end
Survey Plan;
Encoder Job;
AudioTrack Track;
std::vector<uint8_t> Shown;  // the frame as the monitor shows it, 8-bit RGB
int SourceWidth = 0, SourceHeight = 0;  // the frames sent to ffmpeg, which scales them
NearestScaler Scaler;
std::vector<uint8_t> Scaled;  // a frame of another size, scaled to the source size
std::vector<int16_t> Sound;
int64_t Recorded = 0;

std::string ShownPath() { return ShownValue(Settings.Path); }

void RemoveTemporary() { unlink(Video.TemporaryPath.c_str()); }

// Ends the recording with nothing under the video's name.
void Discard() {
    EncoderAbort(&Job);
    RemoveTemporary();
    Current = Mode::Done;
    ProgressClear();
}

// Discards the recording and says why; the run then ends with 2 where it would have
// ended with 0.
void Abandon(const std::string& why) {
    Discard();
    HostFailure(why + "; " + ShownPath() + " not written");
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

// Output frames that begin before `frames` display frames have passed: at a rate of
// its own, output frame k shows the display frame shown at k / Fps.
int64_t OutputFramesBy(int64_t frames) {
    if (Settings.Fps == 0) return frames;
    int64_t scaled = frames * 359200 * Settings.Fps;
    return (scaled + 25175000 - 1) / 25175000;
}

void OnFrame(int64_t frame) {
    bool beyond = Settings.To >= 0 && frame >= Settings.To;
    if (Current == Mode::Pass || Current == Mode::Frames) {
        if (beyond) DosExit(0);
        if (Current != Mode::Pass) return;
        SurveySawFrame(frame);
        if (frame < Settings.From) return;
        MonitorPicture picture = MonitorPictureAt(frame);
        SurveySawPicture(picture.Width, picture.Height);
        return;
    }
    if (Current != Mode::Recording || frame < Settings.From) return;
    if (beyond) DosExit(0);  // the exit finishes the file
    MonitorPicture picture = MonitorPictureAt(frame);
    MonitorPictureRgb(picture, &Shown);
    const uint8_t* sent = Shown.data();
    if (picture.Width != SourceWidth || picture.Height != SourceHeight) {
        NearestScalerResize(&Scaler, picture.Width, picture.Height, SourceWidth, SourceHeight);
        ScaleNearest(Scaler, Shown.data(), Scaled.data());
        sent = Scaled.data();
    }
    std::string error;
    for (int64_t n = OutputFramesBy(Recorded + 1) - OutputFramesBy(Recorded); n > 0; --n)
        if (!EncoderSendFrame(&Job, sent, Scaled.size(), &error)) Fail(error);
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

// At the end of the run, which goes on ending after it.
void Finish() {
    if (Recorded == 0) return Abandon("the run ended before frame " + std::to_string(Settings.From));
    AudioTrackExtend(&Track, TrackSamplesForFrames(Recorded, Track.Rate), true, &Sound);
    SendSound();
    std::string error;
    if (!EncoderFinish(&Job, &error)) {
        if (!Job.Interrupted) return Abandon("recording failed: " + error);
        // The run had ended by itself, with 0; the recording was stopped.
        Abandon("recording stopped");
        DosExit(static_cast<uint8_t>(128 + StopSignalReceived()));
    }
    if (std::rename(Video.TemporaryPath.c_str(), Settings.Path.c_str()) != 0)
        return Abandon("cannot put the video in place: " + std::string(std::strerror(errno)));
    Current = Mode::Done;
    ProgressEnd(Recorded);
}

// Whatever ends the run ends the recording: only a run that ended as asked completes
// the file; a stop signal or a failure (which has said why) leaves nothing behind.
void AtExit() {
    switch (Current) {
        case Mode::Prepared:
            // Stopped during the first pass; otherwise refused, and it has said why.
            if (StopSignalReceived())
                std::fprintf(stderr, "retrace: recording stopped; %s not written\n", ShownPath().c_str());
            RemoveTemporary();
            break;
        case Mode::Recording:
            if (StopSignalReceived()) {
                Abandon("recording stopped");
                break;
            }
            TraceFinish();  // a trace that cannot be written out fails the run
            if (DosExitCode() != 0 || HostFailed()) {
                Discard();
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
    std::fprintf(stderr,
                 "retrace: ffmpeg is not installed (apt-get install ffmpeg): writing the frames to %s and the sound "
                 "to %s instead of %s\n",
                 ShownValue(*captureDirectory + "/").c_str(), ShownValue(*wavPath).c_str(), ShownPath().c_str());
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
        *error = "RETRACE_VIDEO: " + ShownPath() + " is not a regular file";
        return false;
    }
    Ffmpeg = FindFfmpeg();
    if (Ffmpeg.empty()) return FallBackToFrames(capture, captureDirectory, wavPath);
    // The temporary file made now (a bad path shows before the run); ffmpeg fills it.
    if (!WholeFileOpen(&Video, Settings.Path, error)) {
        *error = "RETRACE_VIDEO: " + *error;
        return false;
    }
    std::fclose(Video.File);
    Video.File = nullptr;
    Current = Mode::Prepared;
    AtDosExit(AtExit);
    if (SurveyFork(&Plan)) {
        Current = Mode::Pass;
        *capture = {};
        wavPath->clear();
        tracePath->clear();
        return true;
    }
    if (Plan.KeysRanOut) {
        *error = "RETRACE_VIDEO: after " + std::to_string(Plan.Frames) +
                 " frames the program waits for a key and RETRACE_KEYS has none left, so the recording cannot end "
                 "as asked (give the keys, or an end with RETRACE_VIDEO_TO)";
        return false;
    }
    if (Plan.Frames < 0 && Plan.Rate == 0 && Settings.To < 0) {
        *error = "RETRACE_VIDEO: with No Sound the show never ends by itself: give the recording an end "
                 "(RETRACE_VIDEO_TO, retrace --to) or an Esc in RETRACE_KEYS";
        return false;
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
    encoding.Output = Video.TemporaryPath;
    encoding.Format = Settings.Format;
    encoding.Lossless = Settings.Lossless;
    // Frames of the one size the stretch shows go as they are, for ffmpeg to scale
    // (a fraction of the bytes); a stretch of both modes, or of sizes not known, is
    // scaled here to the video's size.
    bool oneSize = Plan.Frames >= 0 && Plan.Width > 0;
    SourceWidth = oneSize ? Plan.Width : Settings.Width;
    SourceHeight = oneSize ? Plan.Height : Settings.Height;
    encoding.SourceWidth = SourceWidth;
    encoding.SourceHeight = SourceHeight;
    encoding.Width = Settings.Width;
    encoding.Height = Settings.Height;
    encoding.Fps = Settings.Fps;
    uint32_t rate = Plan.Rate ? Plan.Rate : SilentRate;
    encoding.AudioRate = Settings.Format == VideoFormat::Gif ? 0 : rate;
    std::string error;
    if (!EncoderStart(&Job, encoding, &error)) {
        Abandon("recording failed: " + error);
        DosExit(2);
    }
    Current = Mode::Recording;
    Recorded = 0;
    Scaled.resize(static_cast<size_t>(SourceWidth) * static_cast<size_t>(SourceHeight) * 3);
    // The video's frame shows from its scan-out on: the sound plays against that.
    AudioTrackReset(&Track, VgaScanOutStart(Settings.From), rate);
    int64_t end = Plan.Frames;
    if (Settings.To >= 0 && (end < 0 || Settings.To < end)) end = Settings.To;
    ProgressStart(Settings.Path, end >= 0 ? end - Settings.From : 0);
}
