// The decoder's output for every committed test stream, pinned by a hash of its pixels.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "picture_test_support.h"

namespace {

// FNV-1a, 64 bits: enough to notice any changed pixel.
uint64_t Hash(const Bytes& bytes) {
    // The hash starts from the FNV offset basis, so an empty picture hashes to that constant. Each
    // byte is XORed in before the multiplication by the FNV prime, which makes the result depend
    // on the order of the pixels. The unsigned product wraps modulo 2^64, as the algorithm
    // intends.
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// The size is kept beside the hash because the hash sees a plain run of bytes: the same pixels cut
// into rows of another width would give the same value.
struct Golden {
    uint16_t Width, Height;
    uint64_t PixelHash;
};

// Measured on this decoder, after it matched libjpeg-turbo to the bit on the
// exact_prescale streams and within the known bounds on the rest.
const std::map<std::string, Golden> Goldens = {
    {"exact_prescale_113x16.jpg", {113, 16, 0xa495de28b14c0417ull}},
    {"exact_prescale_197x200.jpg", {197, 200, 0x64fd34e2ba008bd2ull}},
    {"exact_prescale_253x190.jpg", {253, 190, 0xc0536ac922fe4de9ull}},
    {"exact_prescale_74x32.jpg", {74, 32, 0x8f761d796be5ed8aull}},
    {"exact_prescale_restart_253x190.jpg", {253, 190, 0xc0536ac922fe4de9ull}},
    {"optimized_197x200.jpg", {197, 200, 0xc26443fbe5a1f20cull}},
    {"q100_197x200.jpg", {197, 200, 0xd1da51e3ab08297ull}},
    {"q10_197x200.jpg", {197, 200, 0xb9ebe89cb25546b3ull}},
    {"q25_197x200.jpg", {197, 200, 0xa53fe0f20830a41ull}},
    {"q2_16bit_197x200.jpg", {197, 200, 0xddaa29a799e6def0ull}},
    {"q2_16bit_restart_253x190.jpg", {253, 190, 0x5a9040d80508b6eull}},
    {"q50_197x200.jpg", {197, 200, 0xe93a1623a2a6c071ull}},
    {"q75_113x16.jpg", {113, 16, 0xcc2c5a333dc28279ull}},
    {"q75_197x200.jpg", {197, 200, 0xc26443fbe5a1f20cull}},
    {"q75_253x190.jpg", {253, 190, 0xebbef874f71c88eeull}},
    {"q75_256x256.jpg", {256, 256, 0x11c503a8592974a2ull}},
    {"q75_74x32.jpg", {74, 32, 0xd857548913f73240ull}},
    {"q90_197x200.jpg", {197, 200, 0x87bc26052237bc0dull}},
    {"q95_197x200.jpg", {197, 200, 0x53c427fa05905dbbull}},
    {"q98_197x200.jpg", {197, 200, 0x54debf49eaed8c4cull}},
    {"restart_5_optimized_197x200.jpg", {197, 200, 0xc26443fbe5a1f20cull}},
    {"restart_rows_197x200.jpg", {197, 200, 0xc26443fbe5a1f20cull}},
};

TEST(GoldenOutput, EveryTestStreamDecodesToItsKnownPixels) {
    // Records which known streams turned up, so the comparison runs both ways: a file without an
    // entry fails inside the loop, an entry without a file fails after it.
    std::map<std::string, bool> seen;
    for (const auto& entry : std::filesystem::directory_iterator(PICTURE_TEST_DATA)) {
        if (entry.path().extension() != ".jpg") continue;
        std::string name = entry.path().filename();
        SCOPED_TRACE(name);
        // This is a plain TEST with one body for all streams, so the decoder's shared state is
        // reset here before each of them.
        ResetPictureDecoding();
        Bytes stream = ReadStream(name);
        Image* image = nullptr;
        // A refusal ends the whole test at this stream. The mismatches further down are only
        // recorded, and the loop goes on to the next file.
        ASSERT_EQ(RefusalOf([&] { image = Decode(stream); }), nullptr);
        uint64_t hash = Hash(PixelsOf(*image));
        auto golden = Goldens.find(name);
        if (golden == Goldens.end()) {
            // The message is laid out like an entry of Goldens. std::hex comes after the width and
            // height, so these print in decimal and just the hash in hexadecimal.
            ADD_FAILURE() << "no known output: {\"" << name << "\", {" << image->Width << ", " << image->Height
                          << ", 0x" << std::hex << hash << "ull}},";
            continue;
        }
        seen[name] = true;
        EXPECT_EQ(image->Width, golden->second.Width);
        EXPECT_EQ(image->Height, golden->second.Height);
        EXPECT_EQ(hash, golden->second.PixelHash) << std::hex << "0x" << hash;
    }
    // Looking up a name that was not seen adds it with the value false, so a missing file fails
    // here.
    for (const auto& [name, golden] : Goldens) EXPECT_TRUE(seen[name]) << name << " is gone from the test data";
}

}  // namespace
