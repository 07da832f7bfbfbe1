// Decodes a greyscale JPEG file with the intro's picture decoder and writes it as a
// binary PGM. A refused stream is reported on stderr with the check that refused it.
//
//   jpeg_to_pgm input.jpg output.pgm
//
// Exit codes: 0 decoded, 1 refused, 2 usage or file error.

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "graphics/image.h"
#include "picture/decode_jpeg.h"
#include "picture/internal/stream_refusal.h"
#include "pc/dos_exit.h"
#include "pc/pc_reset.h"

namespace {

const char* InputPath = "";
bool Decoding = false;

[[noreturn]] void Fail(const char* what, const char* path) {
    std::fprintf(stderr, "jpeg_to_pgm: %s %s\n", what, path);
    std::exit(2);
}

void ReportRefusal(const char* reason) {
    std::fprintf(stderr, "jpeg_to_pgm: %s refused: %s\n", InputPath, reason);
    std::fflush(stderr);
    std::_Exit(1);
}

// CreateImage ends the program itself when the picture is too large for one segment
// or DOS refuses the memory; for this tool that is a refusal too.
void ReportStopInCreateImage() {
    if (!Decoding) return;
    ReportRefusal("picture larger than 65536 bytes, or DOS memory refused");
}

std::vector<uint8_t> ReadFile(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) Fail("cannot open", path);
    std::vector<uint8_t> bytes;
    uint8_t buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return bytes;
}

void WritePgm(const char* path, const Image& image) {
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr) Fail("cannot create", path);
    std::fprintf(f, "P5\n%u %u\n255\n", image.Width, image.Height);
    uint32_t count = static_cast<uint32_t>(image.Width) * image.Height;
    for (uint32_t i = 0; i < count; ++i) std::fputc(FarByte(image.Pixels, static_cast<uint16_t>(i)), f);
    if (std::fclose(f) != 0) Fail("cannot write", path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: jpeg_to_pgm input.jpg output.pgm\n");
        return 2;
    }
    InputPath = argv[1];
    std::vector<uint8_t> stream = ReadFile(argv[1]);
    if (stream.size() > 65535) Fail("stream longer than 65535 bytes:", argv[1]);

    PcReset(true, 448);
    InitPictureDecoding();
    RefusalHook = ReportRefusal;
    AtDosExit(ReportStopInCreateImage);
    Decoding = true;
    Image* image = DecodeJpeg(stream.data(), static_cast<uint16_t>(stream.size()));
    Decoding = false;
    WritePgm(argv[2], *image);
    return 0;
}
