// The VGA's mode, DAC and retrace timing, its ports, and the frames it hands the backend.
#include "pc/vga.h"

#include <cstring>
#include "pc/dos_memory.h"
#include "pc/ports.h"
#include "pc/stop_request.h"
#include "pc/trace.h"
#include "pc/vga_internal.h"

namespace {

constexpr uint16_t DacWriteIndexPort = 0x3C8;  // the data port follows it
constexpr uint16_t InputStatusPort = 0x3DA;
constexpr uint16_t CrtcIndexPort = 0x3D4;  // the data port follows it
constexpr uint8_t RetraceBit = 0x08;

uint8_t Mode = TextMode03h;
VgaDacEntry Dac[256];
uint8_t Crtc[32];
uint8_t CrtcIndex = 0;
VgaFrameHook FrameHook = nullptr;
VgaFrameHook ScanOutHook = nullptr;
int64_t FramesSeen = 0;    // retraces whose hook has run
int64_t ScanOutsSeen = 0;  // scan-outs whose hook has run

uint8_t DacIndex = 0;
int DacComponent = 0;

// Retrace polling: a read that would repeat the bit last returned waits for its
// change, so a polling loop sleeps instead of spinning.
bool LastRetraceBit = false;
bool WaitedForRetrace = false;

// The BIOS's default mode 13h palette: the 16 text colours, a grey scale, then dark
// entries. The system loads its own ramp at once; this is what shows before it.
void LoadDefaultDac() {
    static const uint8_t text[16][3] = {
        {0, 0, 0},   {0, 0, 42},  {0, 42, 0},  {0, 42, 42},  {42, 0, 0},  {42, 0, 42},
        {42, 21, 0}, {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    std::memset(Dac, 0, sizeof Dac);
    for (int i = 0; i < 16; ++i) Dac[i] = {text[i][0], text[i][1], text[i][2]};
    for (int i = 0; i < 16; ++i) {
        uint8_t v = static_cast<uint8_t>(i * 63 / 15);
        Dac[16 + i] = {v, v, v};
    }
}

void ClearTextPage() {
    uint8_t* text = DosSegment(TextSegment).Base;
    for (int i = 0; i < TextColumns * TextRows; ++i) {
        text[i * 2] = ' ';
        text[i * 2 + 1] = 0x07;
    }
}

// The BIOS's mode 3 cursor: the underline of lines 13 and 14, in the top left cell.
void SetTextCursor() {
    Crtc[CrtcCursorStart] = 0x0D;
    Crtc[CrtcCursorEnd] = 0x0E;
    Crtc[CrtcCursorHigh] = 0;
    Crtc[CrtcCursorLow] = 0;
}

// Line L of the run's video timing begins at L x 32000000 / 1007 ns (800 dots at
// 25.175 MHz). The products take 128 bits: 64 would overflow after 106 days of
// virtual time. The highest line begun by time t:
int64_t LineBegunBy(Nanoseconds t) {
    return static_cast<int64_t>(((static_cast<__int128>(t) + 1) * 1007 - 1) / 32000000);
}
Nanoseconds LineStart(int64_t line) { return static_cast<Nanoseconds>(static_cast<__int128>(line) * 32000000 / 1007); }

// With a scan-out hook set, a wait runs the hooks of the scan-outs before its end, so
// that a window presents each frame as it is from its first line. Virtual time wakes
// for each, and so does a host with one thread (the browser), whose waits are its
// turns. With host threads the frame scanned out next is handed over as the wait
// begins: nothing the program does can change it while it waits, so it is what its
// scan-out shows, and the thread need not wake for it.
void WaitUntil(Nanoseconds when) {
    if (ScanOutHook && !ClockRunsOnMainThread()) {
        VgaCatchUp();
        if (ScanOutsSeen == FramesSeen && VgaScanOutStart(ScanOutsSeen) < when) ScanOutHook(ScanOutsSeen++);
    }
    while (ScanOutHook && VgaScanOutStart(ScanOutsSeen) < when) {
        ClockWaitUntil(VgaScanOutStart(ScanOutsSeen));
        VgaCatchUp();
    }
    ClockWaitUntil(when);
}

uint8_t ReadInputStatus(uint16_t) {
    StopIfRequested();
    Nanoseconds now = ClockNow();
    bool bit = VgaInRetrace(now);
    if (bit == LastRetraceBit) {
        WaitUntil(VgaNextRetraceChange(now));
        bit = !bit;
        WaitedForRetrace = true;
    }
    LastRetraceBit = bit;
    VgaCatchUp();
    return bit ? RetraceBit : 0x00;
}

// The write index, then red, green and blue (6 bits each); the index steps after the
// third, as on a real DAC.
void WriteDac(uint16_t port, uint8_t value) {
    if (port == DacWriteIndexPort) {
        DacIndex = value;
        DacComponent = 0;
        return;
    }
    VgaWriteDac(DacIndex, DacComponent, value);
    if (++DacComponent == 3) {
        DacComponent = 0;
        ++DacIndex;
    }
}

// The index, then the register it names.
uint8_t ReadCrtc(uint16_t port) { return port == CrtcIndexPort ? CrtcIndex : Crtc[CrtcIndex & 0x1F]; }

void WriteCrtc(uint16_t port, uint8_t value) {
    if (port == CrtcIndexPort) CrtcIndex = value;
    else Crtc[CrtcIndex & 0x1F] = value;
}

}  // namespace

uint8_t VgaMode() { return Mode; }
const uint8_t* VgaVideoMemory() { return DosSegment(VideoSegment).Base; }
const VgaDacEntry* VgaDac() { return Dac; }
const uint8_t* VgaTextPage() { return DosSegment(TextSegment).Base; }

VgaCursorState VgaCursor() {
    return {(Crtc[CrtcCursorStart] & 0x20) == 0, static_cast<uint16_t>(Crtc[CrtcCursorHigh] << 8 | Crtc[CrtcCursorLow]),
            static_cast<uint8_t>(Crtc[CrtcCursorStart] & 0x1F), static_cast<uint8_t>(Crtc[CrtcCursorEnd] & 0x1F)};
}

void VgaWriteCrtc(uint8_t index, uint8_t value) { Crtc[index & 0x1F] = value; }

Nanoseconds VgaRetraceStart(int64_t frame) {
    return LineStart(frame * VgaLinesPerFrame + VgaRetraceFirstLine);
}

Nanoseconds VgaRetraceEnd(int64_t frame) {
    return LineStart(frame * VgaLinesPerFrame + VgaRetraceFirstLine + VgaRetraceLines);
}

int64_t VgaFramesBegunBy(Nanoseconds t) {
    int64_t line = LineBegunBy(t);
    if (line < VgaRetraceFirstLine) return 0;
    return (line - VgaRetraceFirstLine) / VgaLinesPerFrame + 1;
}

bool VgaInRetrace(Nanoseconds t) {
    int64_t inFrame = LineBegunBy(t) % VgaLinesPerFrame;
    return inFrame >= VgaRetraceFirstLine && inFrame < VgaRetraceFirstLine + VgaRetraceLines;
}

Nanoseconds VgaNextRetraceChange(Nanoseconds t) {
    int64_t line = LineBegunBy(t);
    int64_t frameFirst = line - line % VgaLinesPerFrame;
    int64_t inFrame = line % VgaLinesPerFrame;
    if (inFrame < VgaRetraceFirstLine) return LineStart(frameFirst + VgaRetraceFirstLine);
    if (inFrame < VgaRetraceFirstLine + VgaRetraceLines)
        return LineStart(frameFirst + VgaRetraceFirstLine + VgaRetraceLines);
    return LineStart(frameFirst + VgaLinesPerFrame + VgaRetraceFirstLine);
}

Nanoseconds VgaScanOutStart(int64_t frame) { return LineStart(frame * VgaLinesPerFrame); }

int64_t VgaScanOutsBegunBy(Nanoseconds t) { return LineBegunBy(t) / VgaLinesPerFrame + 1; }

void VgaSetFrameHook(VgaFrameHook hook) { FrameHook = hook; }

void VgaSetScanOutHook(VgaFrameHook hook) { ScanOutHook = hook; }

void VgaCatchUp() {
    Nanoseconds now = ClockNow();
    int64_t retraces = VgaFramesBegunBy(now);
    int64_t scanOuts = VgaScanOutsBegunBy(now);
    for (;;) {
        // Scan-out n comes before retrace n, which comes before scan-out n + 1.
        if (ScanOutsSeen < scanOuts && ScanOutsSeen <= FramesSeen) {
            int64_t frame = ScanOutsSeen++;
            if (ScanOutHook) ScanOutHook(frame);
        } else if (FramesSeen < retraces) {
            int64_t frame = FramesSeen++;
            Trace("display %lld %.6f", static_cast<long long>(frame), static_cast<double>(ClockNow()) / 1e9);
            if (FrameHook) FrameHook(frame);
        } else {
            return;
        }
    }
}

void VgaWriteDac(uint8_t index, int component, uint8_t value) {
    uint8_t v = value & 63;
    VgaDacEntry& e = Dac[index];
    (component == 0 ? e.Red : component == 1 ? e.Green : e.Blue) = v;
}

void VgaSetMode(uint8_t mode) {
    Mode = mode;
    LoadDefaultDac();
    if (mode == GraphicsMode13h) {
        std::memset(DosSegment(VideoSegment).Base, 0, 65536);
    } else {
        ClearTextPage();
        SetTextCursor();
    }
}

void VgaInstallPorts() {
    InstallPortHandler(DacWriteIndexPort, 2, nullptr, WriteDac);
    InstallPortHandler(InputStatusPort, 1, ReadInputStatus, nullptr);
    InstallPortHandler(CrtcIndexPort, 2, ReadCrtc, WriteCrtc);
}

bool VgaTakeRetraceWait() {
    bool waited = WaitedForRetrace;
    WaitedForRetrace = false;
    return waited;
}

void VgaReset() {
    FramesSeen = VgaFramesBegunBy(ClockNow());
    ScanOutsSeen = FramesSeen;  // the frame being scanned out now is still to show
    FrameHook = nullptr;
    ScanOutHook = nullptr;
    DacIndex = 0;
    DacComponent = 0;
    LastRetraceBit = false;
    WaitedForRetrace = false;
    CrtcIndex = 0;
    std::memset(Crtc, 0, sizeof Crtc);
    std::memset(DosSegment(VideoSegment).Base, 0, 65536);
    VgaSetMode(TextMode03h);
}
