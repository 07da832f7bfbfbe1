// Plays a tone or a raw signed 8-bit file through the sound card of your choice for
// a few seconds, the way the intro brings its sound up, and prints the play
// positions it reads, so you can check your sound set-up by ear and by numbers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "pc/clock.h"
#include "pc/dos_exit.h"
#include "pc/dos_memory.h"
#include "host/host_start.h"
#include "host/shown_value.h"
#include "host/audio_output.h"
#include "host/stop_signals.h"
#include "pc/stop_request.h"
#include "sound/channel.h"
#include "sound/sample.h"
#include "sound/sound_config.h"
#include "sound/sound_layer.h"

namespace {

const char* const Usage =
    "usage: sound_check [options]\n"
    "  --card auto|gus|pas|wss|sb|none   card to use (auto: detect, as the intro does)\n"
    "  --port N --irq N --dma N --type N force the card's resources and type\n"
    "  --mix-rate HZ                     mixing rate (default 44100)\n"
    "  --mode 0|5|6|9|10                 output mode (0: the card chooses)\n"
    "  --tone HZ                         play a sine tone (default 440)\n"
    "  --file PATH --rate HZ             play raw signed 8-bit sound (default 11025 Hz)\n"
    "  --seconds S                       how long to play (default 3)\n"
    "Numbers may be given in hex as 0x220. RETRACE_BACKEND=headless runs on\n"
    "virtual time, silently; RETRACE_CARDS, ULTRASND and BLASTER set up the PC's\n"
    "cards, RETRACE_DOS_MEMORY its memory, RETRACE_WAV names a WAV file for what\n"
    "is played.\n";

struct Options {
    int16_t Card = -1;
    double ToneHz = 440;
    std::string File;
    uint16_t FileRate = 11025;
    double Seconds = 3;
};

// A mistake on the command line: the reason and how to use the tool.
[[noreturn]] void Refuse(const std::string& why) {
    std::fprintf(stderr, "sound_check: %s\n%s", why.c_str(), Usage);
    std::exit(2);
}

// Anything else (a file, the PC's memory): one line, through the PC's exit.
[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "sound_check: %s\n", why.c_str());
    DosExit(2);
}

long Whole(const char* text, long low, long high, const char* what) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 0);
    if (end == text || *end != '\0' || value < low || value > high)
        Refuse(std::string(what) + ": " + ShownValue(text) + " is not a number from " +
               std::to_string(low) + " to " + std::to_string(high));
    return value;
}

int16_t CardNumber(const std::string& name) {
    const char* const names[] = {"gus", "pas", "wss", "sb", "none"};
    if (name == "auto") return -1;
    for (int16_t n = 0; n < 5; ++n)
        if (name == names[n]) return n;
    Refuse("--card: unknown card " + ShownValue(name));
}

Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word == "--help" || word == "-h") {
            std::fputs(Usage, stdout);
            std::exit(0);
        }
        const char* const known[] = {"--card", "--port", "--irq", "--dma", "--type", "--mix-rate",
                                     "--mode", "--tone", "--file", "--rate", "--seconds"};
        if (std::find(std::begin(known), std::end(known), word) == std::end(known))
            Refuse("unknown option " + ShownValue(word));
        if (i + 1 >= argc) Refuse(word + " needs a value");
        const char* value = argv[++i];
        if (word == "--card") options.Card = CardNumber(value);
        else if (word == "--port") SoundPort = static_cast<int16_t>(Whole(value, 0, 0xFFFE, "--port"));
        else if (word == "--irq") SoundIrq = static_cast<int16_t>(Whole(value, 0, 15, "--irq"));
        else if (word == "--dma") SoundDma = static_cast<int16_t>(Whole(value, 0, 7, "--dma"));
        else if (word == "--type") SoundCardType = static_cast<int16_t>(Whole(value, 1, 16, "--type"));
        else if (word == "--mix-rate") SoundMixRate = static_cast<uint16_t>(Whole(value, 4000, 65535, "--mix-rate"));
        else if (word == "--mode") {
            long mode = Whole(value, 0, 10, "--mode");
            if (mode != 0 && mode != 5 && mode != 6 && mode != 9 && mode != 10)
                Refuse("--mode: use 0, 5 (8-bit mono), 6 (8-bit stereo), 9 (16-bit mono) or 10 (16-bit stereo)");
            SoundOutputMode = static_cast<uint16_t>(mode);
        } else if (word == "--tone") options.ToneHz = static_cast<double>(Whole(value, 20, 2000, "--tone"));
        else if (word == "--file") options.File = value;
        else if (word == "--rate") options.FileRate = static_cast<uint16_t>(Whole(value, 16, 65535, "--rate"));
        else if (word == "--seconds") options.Seconds = static_cast<double>(Whole(value, 1, 60, "--seconds"));
    }
    if (options.Card != -1) SoundDeviceNumber = options.Card;
    return options;
}

// The sound as signed 8-bit bytes, and the rate to play it at.
struct Sound {
    std::vector<uint8_t> Bytes;
    uint16_t Rate;
};

Sound Tone(double hz) {
    // Whole periods of a 32-point sine, as many as a sample holds: a clean loop,
    // long enough that a quarter second never goes round it.
    Sound sound{{}, static_cast<uint16_t>(std::lround(hz * 32))};
    for (int i = 0; i < 65535 / 32 * 32; ++i)
        sound.Bytes.push_back(static_cast<uint8_t>(
            static_cast<int8_t>(std::lround(100 * std::sin(i * 2 * std::numbers::pi / 32)))));
    return sound;
}

Sound FromFile(const std::string& path, uint16_t rate) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) Fail("cannot open " + ShownValue(path));
    Sound sound{std::vector<uint8_t>(65535), rate};
    size_t got = std::fread(sound.Bytes.data(), 1, sound.Bytes.size(), file);
    bool more = std::fgetc(file) != EOF;
    std::fclose(file);
    if (got == 0) Fail(ShownValue(path) + " is empty");
    if (more) std::printf("only the first 65535 bytes of %s are played\n", ShownValue(path).c_str());
    sound.Bytes.resize(got);
    return sound;
}

void DescribeDevice() {
    const SoundDevice& d = *SoundCurrentDevice;
    const char* type = d.CardType >= 1 && d.CardType <= d.NumCardTypes && d.CardTypeNames
                           ? d.CardTypeNames[d.CardType - 1]
                           : "?";
    std::printf("device %d: %s, port %Xh, IRQ %d, DMA %d, mixing at %u Hz, mode %u\n",
                SoundDeviceNumber, type, d.Port, d.Irq, d.Dma, SoundMixRate, SoundOutputMode);
}

}  // namespace

int main(int argc, char** argv) {
    InstallStopSignals();
    SoundSetDefaults();
    Options options = Parse(argc, argv);
    Sound sound = options.File.empty() ? Tone(options.ToneHz) : FromFile(options.File, options.FileRate);

    // No picture is needed: the PC without a display backend, in real time so that
    // the cards play through the host's audio, or on virtual time when headless.
    HostStartWithoutDisplay();
    uint16_t length = static_cast<uint16_t>(sound.Bytes.size());
    uint16_t segment = 0;
    if (!DosAllocate(static_cast<uint16_t>((length + 15) / 16), &segment)) Fail("no DOS memory for the sound");
    FarPtr data = DosSegment(segment);
    for (uint16_t i = 0; i < length; ++i) FarByte(data, i) = sound.Bytes[i];

    SoundInit();
    SoundOpenChannels(2);
    DescribeDevice();
    // Signed bytes to the kit's unsigned form, as the intro stores its samples.
    uint16_t handle = SampleCreate(data, length, 0, true, false, 0x80);
    std::printf("playing %u bytes at %u bytes/s, looping, on channel 0\n", length, sound.Rate);
    ChannelPlay(0, handle, sound.Rate, 64);

    // The bytes moved between two readings tell the rate heard, as long as the
    // loop is longer than what plays between them.
    const Nanoseconds step = 250'000'000;
    bool rateVisible = sound.Rate / 4 < length;
    Nanoseconds start = ClockNow();
    uint16_t last = ChannelPosition(0);
    int steps = static_cast<int>(options.Seconds * 4);
    for (int n = 1; n <= steps; ++n) {
        ClockWaitUntil(start + n * step);
        StopIfRequested();  // between two sound calls, as the intro's polls are
        uint16_t position = ChannelPosition(0);
        if (n == 1) {
            uint64_t held = AudioOutputHostHeldFrames();
            std::printf("output %u Hz, %s, holding %llu frames (%.1f ms) after each pull\n", AudioOutputRate(),
                        AudioOutputOnHostDevice() ? "host audio" : "silent sink", static_cast<unsigned long long>(held),
                        AudioOutputRate() ? 1000.0 * static_cast<double>(held) / AudioOutputRate() : 0.0);
        }
        std::printf("%5.2f s  position %5u", n * 0.25, position);
        if (rateVisible) std::printf("  about %5u bytes/s", (position + length - last) % length * 4);
        std::printf("\n");
        std::fflush(stdout);
        last = position;
    }
    ChannelStop(0);
    SoundClose();
    DosExit(0);
}
