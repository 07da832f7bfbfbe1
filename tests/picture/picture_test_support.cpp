// A fresh PC for the decoder, refusals caught, committed streams read, segments built.
#include "picture_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "picture/decode_jpeg.h"
#include "picture/internal/byte_source.h"
#include "picture/internal/huffman_decoding.h"
#include "picture/internal/row_sink.h"
#include "picture/internal/stream_refusal.h"
#include "pc/pc_reset.h"

// Outside RefusalOf a refusal would end the test process with code 0, as if all went
// well; here it fails loudly instead.
static void UnexpectedRefusal(const char* reason) {
    std::fprintf(stderr, "stream refused unexpectedly: %s\n", reason);
    std::abort();
}

void ResetPictureDecoding() {
    PcReset(true, 448);
    InitPictureDecoding();
    RefusalHook = UnexpectedRefusal;
}

void PictureTest::SetUp() { ResetPictureDecoding(); }

namespace refusal_detail {
std::jmp_buf Jump;
const char* Reason = nullptr;
static void Catch(const char* reason) {
    Reason = reason;
    std::longjmp(Jump, 1);
}
void Arm() {
    Reason = nullptr;
    RefusalHook = Catch;
}
void Disarm() { RefusalHook = UnexpectedRefusal; }
}  // namespace refusal_detail

Bytes ReadStream(const std::string& name) {
    std::ifstream in(std::string(PICTURE_TEST_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Image* Decode(const Bytes& stream) { return DecodeJpeg(stream.data(), static_cast<uint16_t>(stream.size())); }

Bytes PixelsOf(const Image& image) {
    Bytes pixels(static_cast<size_t>(image.Width) * image.Height);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = FarByte(image.Pixels, static_cast<uint16_t>(i));
    return pixels;
}

Bytes Segment(uint8_t marker, const Bytes& payload) {
    size_t length = payload.size() + 2;
    Bytes s{0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    s.insert(s.end(), payload.begin(), payload.end());
    return s;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes QuantTablePayload(uint8_t pqTq, uint16_t value) {
    Bytes p{pqTq};
    for (int i = 0; i < 64; ++i) {
        if (pqTq >> 4) p.push_back(static_cast<uint8_t>(value >> 8));
        p.push_back(static_cast<uint8_t>(value));
    }
    return p;
}

Bytes HuffTablePayload(uint8_t tcTh, const Bytes& bits, const Bytes& symbols) {
    Bytes p{tcTh};
    Bytes counts = bits;
    counts.resize(16, 0);
    p.insert(p.end(), counts.begin(), counts.end());
    p.insert(p.end(), symbols.begin(), symbols.end());
    return p;
}

Bytes FramePayload(uint16_t width, uint16_t height, uint8_t hv, uint8_t tq) {
    return {8,
            static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
            static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width),
            1, 1, hv, tq};
}

Bytes ScanPayload(uint8_t tables, uint8_t id) { return {1, id, tables, 0, 63, 0}; }

SmallStream::SmallStream()
    : Tables(Join({Segment(0xDB, QuantTablePayload(0x00, 1)),
                   Segment(0xC4, HuffTablePayload(0x00, {1}, {0x00})),
                   Segment(0xC4, HuffTablePayload(0x10, {1}, {0x00}))})),
      Frame(Segment(0xC0, FramePayload(8, 8))),
      Scan(Segment(0xDA, ScanPayload())) {}

Bytes SmallStream::Build() const { return Join({Soi, Tables, Frame, Scan, Data, Eoi}); }

void StartBits(const Bytes& data) {
    StartByteSource(data.data(), static_cast<uint16_t>(data.size()));
    PrimeScanWindow();
    ResetScanState();
}
