// The sound setup screen of the full build: the card question and those that follow.
#include "sound/sound_setup.h"

#include <cstddef>
#include <iterator>

#include "pc/trace.h"
#include "sound/setup_screen.h"
#include "sound/sound_config.h"
#include "sound/sound_layer.h"
#include "sound/sound_progress.h"
#include "soundkit/device_list.h"
#include "soundkit/memory.h"
#include "soundkit/sound_device.h"

namespace {

int16_t DetectedDevice = -1;
int16_t ChosenDevice = -1;
SoundDevice* Chosen = nullptr;

void* TakeKitMemory(size_t bytes) {
    void* block = nullptr;
    SoundFailOn(KitAllocate(static_cast<uint32_t>(bytes), &block));
    return block;
}

void GiveKitMemory(void* block) { SoundFailOn(KitFree(block)); }

int16_t IndexOf(const uint16_t* values, int16_t count, uint16_t value) {
    for (int16_t i = 0; i < count; ++i)
        if (values[i] == value) return i;
    return 0;
}

// What an item of the card list stands for.
struct CardChoice {
    int16_t Device;
    int16_t CardType;  // from 1
};

bool AskCard() {
    int16_t count = 0;
    for (uint16_t d = 0; d < KitDeviceCount; ++d) count = static_cast<int16_t>(count + KitDevices[d]->NumCardTypes);
    auto* texts = static_cast<const char**>(TakeKitMemory(static_cast<size_t>(count) * sizeof(const char*)));
    auto* choices = static_cast<CardChoice*>(TakeKitMemory(static_cast<size_t>(count) * sizeof(CardChoice)));
    int16_t item = 0;
    for (uint16_t d = 0; d < KitDeviceCount; ++d)
        for (uint16_t t = 0; t < KitDevices[d]->NumCardTypes; ++t, ++item) {
            texts[item] = KitDevices[d]->CardTypeNames[t];
            choices[item] = {static_cast<int16_t>(d), static_cast<int16_t>(t + 1)};
        }

    SoundDetect();
    DetectedDevice = SoundDeviceNumber;
    int16_t highlight = 0;
    for (int16_t i = 0; i < count; ++i)
        if (choices[i].Device == DetectedDevice && choices[i].CardType == KitDevices[DetectedDevice]->CardType) {
            highlight = i;
            break;
        }

    int16_t choice = SetupMenu("Select Sound Card", texts, count, highlight);
    if (choice >= 0) {
        SoundDeviceNumber = choices[choice].Device;
        SoundCardType = choices[choice].CardType;
        ChosenDevice = choices[choice].Device;
        Chosen = KitDevices[ChosenDevice];
    }
    GiveKitMemory(choices);
    GiveKitMemory(texts);
    return choice >= 0;
}

// Hexadecimal digits only; empty text reads as 0.
bool ReadHexadecimal(const char* text, uint16_t* value) {
    uint16_t v = 0;
    for (const char* c = text; *c; ++c) {
        int digit = *c >= '0' && *c <= '9'   ? *c - '0'
                    : *c >= 'A' && *c <= 'F' ? *c - 'A' + 10
                    : *c >= 'a' && *c <= 'f' ? *c - 'a' + 10
                                             : -1;
        if (digit < 0) return false;
        v = static_cast<uint16_t>(v * 16 + digit);
    }
    *value = v;
    return true;
}

// Decimal digits only, at most 65535; empty text reads as 0.
bool ReadDecimal(const char* text, uint16_t* value) {
    uint32_t v = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        v = v * 10 + static_cast<uint32_t>(*c - '0');
        if (v > 65535) return false;
    }
    *value = static_cast<uint16_t>(v);
    return true;
}

// An entry box that comes again, empty, until its text reads; Esc leaves the value
// as it was.
void EnterNumber(const char* prompt, int16_t maximum, bool (*read)(const char*, uint16_t*), void (*set)(uint16_t)) {
    char text[8];
    for (;;) {
        if (!SetupEntry(prompt, maximum, text)) return;
        uint16_t value;
        if (read(text, &value)) {
            set(value);
            return;
        }
    }
}

bool AskPort() {
    if (ChosenDevice != DetectedDevice) {
        uint16_t found = 0;
        SoundFailOn(Chosen->DeviceDetect(&found));
    }
    int16_t ports = static_cast<int16_t>(Chosen->NumPorts);
    int16_t count = static_cast<int16_t>(ports + 1);
    constexpr size_t TextBytes = 5;  // "220h" and its end
    auto* texts =
        static_cast<const char**>(TakeKitMemory(static_cast<size_t>(count) * (sizeof(const char*) + TextBytes)));
    char* text = reinterpret_cast<char*>(texts + count);
    static const char Digits[] = "0123456789ABCDEF";
    for (int16_t i = 0; i < ports; ++i, text += TextBytes) {
        uint16_t port = Chosen->Ports[i];
        text[0] = Digits[port >> 8 & 15];
        text[1] = Digits[port >> 4 & 15];
        text[2] = Digits[port & 15];
        text[3] = 'h';
        text[4] = '\0';
        texts[i] = text;
    }
    texts[ports] = "Other";
    int16_t choice =
        SetupMenu("Select Sound Card I/O Port Address", texts, count, IndexOf(Chosen->Ports, ports, Chosen->Port));
    GiveKitMemory(texts);
    if (choice < 0) return false;
    if (choice < ports) {
        SoundPort = static_cast<int16_t>(Chosen->Ports[choice]);
        return true;
    }
    EnterNumber("Enter Sound Card I/O Port Address (in HEXADECIMAL)", 3, ReadHexadecimal,
                [](uint16_t port) { SoundPort = static_cast<int16_t>(port); });
    return true;
}

// A list of numbers shown as they are; the record's value marked first.
bool AskNumber(const char* title, const char* const* texts, const uint16_t* values, int16_t count, uint16_t current,
               int16_t* setting) {
    int16_t choice = SetupMenu(title, texts, count, IndexOf(values, count, current));
    if (choice < 0) return false;
    *setting = static_cast<int16_t>(values[choice]);
    return true;
}

bool AskIrq() {
    static const char* const Texts[] = {"2", "3", "4", "5", "7", "9", "10", "11", "12", "15"};
    static const uint16_t Values[] = {2, 3, 4, 5, 7, 9, 10, 11, 12, 15};
    return AskNumber("Select Sound Card IRQ Number", Texts, Values, 10, Chosen->Irq, &SoundIrq);
}

bool AskDma() {
    static const char* const Texts[] = {"0", "1", "3", "5", "6", "7"};
    static const uint16_t Values[] = {0, 1, 3, 5, 6, 7};
    return AskNumber("Select Sound Card DMA Channel Number", Texts, Values, 6, Chosen->Dma, &SoundDma);
}

bool AskMixRate() {
    static const char* const Texts[] = {"8000Hz",  "11025Hz", "16000Hz", "22050Hz",
                                        "32000Hz", "38000Hz", "44100Hz", "Other"};
    static const uint16_t Values[] = {8000, 11025, 16000, 22050, 32000, 38000, 44100};
    constexpr int16_t Other = 7;
    int16_t choice = SetupMenu("Select mixing rate", Texts, 8, 6);
    if (choice < 0) return false;
    if (choice < Other) {
        SoundMixRate = Values[choice];
        return true;
    }
    EnterNumber("Enter Mixing Rate (in DECIMAL)", 5, ReadDecimal, [](uint16_t rate) { SoundMixRate = rate; });
    return true;
}

bool AskOutputMode() {
    static const char* const Texts[] = {"8-bit mono", "8-bit stereo", "16-bit mono", "16-bit stereo"};
    static const uint16_t Values[] = {Output8Bit | OutputMono, Output8Bit | OutputStereo, Output16Bit | OutputMono,
                                      Output16Bit | OutputStereo};
    static_assert(std::size(Texts) == std::size(Values));
    const char* texts[std::size(Texts)];
    uint16_t values[std::size(Values)];
    int16_t count = 0, highlight = 0;
    for (size_t i = 0; i < std::size(Values); ++i) {
        if ((Values[i] & Chosen->OutputModes) != Values[i]) continue;
        if (Values[i] & OutputMono) highlight = count;
        texts[count] = Texts[i];
        values[count++] = Values[i];
    }
    int16_t choice = SetupMenu("Select output mode", texts, count, highlight);
    if (choice < 0) return false;
    SoundOutputMode = values[choice];
    return true;
}

// The card question, then those the card's setup flags ask for, while each is confirmed.
int16_t AskQuestions() {
    if (!AskCard()) return 0;
    struct Question {
        uint16_t Flag;
        bool (*Ask)();
    };
    static const Question Questions[] = {{SetupPort, AskPort},
                                         {SetupIrq, AskIrq},
                                         {SetupDma, AskDma},
                                         {SetupMixRate, AskMixRate},
                                         {SetupOutputMode, AskOutputMode}};
    for (const Question& q : Questions)
        if ((Chosen->SetupFlags & q.Flag) && !q.Ask()) return 0;
    return 1;
}

}  // namespace

int16_t SoundSetup() {
    DrawSetupFrame();
    int16_t confirmed = AskQuestions();
    Trace("SoundSetup -> %d device %d type %d port %d irq %d dma %d rate %u mode %u", confirmed, SoundDeviceNumber,
          SoundCardType, SoundPort, SoundIrq, SoundDma, SoundMixRate, SoundOutputMode);
    return confirmed;
}
