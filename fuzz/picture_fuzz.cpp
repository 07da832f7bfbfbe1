// Runs the picture decoder on arbitrary bytes. A refused stream ends the program in the
// intro; here the stop is taken over so that the next input can run.

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/decode_jpeg.h"
#include "picture/internal/byte_source.h"
#include "picture/internal/jpeg_decoder.h"
#include "picture/internal/row_sink.h"
#include "picture/internal/stream_parsing.h"
#include "picture/internal/stream_refusal.h"
#include "pc/pc_reset.h"

namespace {

std::jmp_buf Escape;

void Refused(const char*) { std::longjmp(Escape, 1); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65535) return 0;
    // An exact-size copy, so that a read past the stream's end is caught.
    static std::vector<uint8_t>* stream = new std::vector<uint8_t>;
    stream->assign(data, data + size);
    stream->shrink_to_fit();
    uint16_t length = static_cast<uint16_t>(size);

    PcReset(true, 448);
    InitPictureDecoding();
    RefusalHook = Refused;
    if (setjmp(Escape) == 0) {
        // CreateImage ends the program for pictures above 65536 bytes: not the decoder's
        // concern, so such frames are passed over.
        StartByteSource(stream->data(), length);
        ReadHeader();
        if (static_cast<uint32_t>(Decoder.Width) * Decoder.Height > 65536) return 0;
        DecodeJpeg(stream->data(), length);
    }
    return 0;
}
