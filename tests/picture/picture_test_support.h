// What the decoder tests share: a fresh PC, caught refusals, test streams, hand-made segments.
#pragma once
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "graphics/image.h"

using Bytes = std::vector<uint8_t>;

// A fresh emulated PC with the decoder's work buffer, as at program start. The pool
// holds only a few pictures, as on the real machine; loops over many streams start
// again for each.
void ResetPictureDecoding();
class PictureTest : public ::testing::Test {
protected:
    void SetUp() override;
};

// Runs the call and returns the reason when the decoder refused the stream, or nullptr
// when it ran through. The stop is taken over so that the test process goes on.
namespace refusal_detail {
extern std::jmp_buf Jump;
extern const char* Reason;
void Arm();
void Disarm();
}  // namespace refusal_detail

template <typename Call>
const char* RefusalOf(Call call) {
    refusal_detail::Arm();
    if (setjmp(refusal_detail::Jump) == 0) {
        call();
        refusal_detail::Disarm();
        return nullptr;
    }
    refusal_detail::Disarm();
    return refusal_detail::Reason;
}

// A committed test stream from tests/picture/data.
Bytes ReadStream(const std::string& name);

Image* Decode(const Bytes& stream);
Bytes PixelsOf(const Image& image);

// Hand-made streams: a marker segment with its length word.
Bytes Segment(uint8_t marker, const Bytes& payload);
Bytes Join(std::initializer_list<Bytes> parts);
// DQT payload with one-byte entries all equal to value.
Bytes QuantTablePayload(uint8_t pqTq, uint16_t value);
// DHT payload: class/slot byte, 16 counts, symbols.
Bytes HuffTablePayload(uint8_t tcTh, const Bytes& bits, const Bytes& symbols);
// SOF payload for one component (id 1) of the given sampling and slot.
Bytes FramePayload(uint16_t width, uint16_t height, uint8_t hv = 0x11, uint8_t tq = 0);
// SOS payload for one component (id 1) with its DC/AC slots.
Bytes ScanPayload(uint8_t tables = 0x00, uint8_t id = 1);

// The smallest full stream: an 8x8 picture, one DC code "0" (size 0) and one AC code
// "0" (EOB), quantisers 1; its one data byte 0x3F decodes to grey 128.
struct SmallStream {
    Bytes Soi{0xFF, 0xD8};
    Bytes Tables;
    Bytes Frame;
    Bytes Scan;
    Bytes Data{0x3F};
    Bytes Eoi{0xFF, 0xD9};
    SmallStream();
    Bytes Build() const;
};

// The scan's bit reader started on these bytes, as after a scan header at position 0.
void StartBits(const Bytes& data);
