// The row hook, the block row buffer taken from DOS, and the decoder's set-up at program start.
#include "picture/internal/row_sink.h"

#include "graphics/image.h"
#include "picture/decode_jpeg.h"
#include "picture/internal/byte_source.h"
#include "pc/dos_exit.h"
#include "pc/dos_memory.h"

RowAddressFunction RowAddressHook = nullptr;
FarPtr BlockRowBuffer = {nullptr, 0};

FarPtr RowAddress(uint16_t row) {
    const Image& target = *ByteSource.Target;
    FarPtr p = target.Pixels;
    p.Offset = static_cast<uint16_t>(p.Offset + row * target.Width);
    return p;
}

void InitPictureDecoding() {
    RowAddressHook = RowAddress;
    uint16_t segment = 0;
    if (!DosAllocate(BlockRowBlocks * 64 / 16, &segment)) {
        DosExit(0);
    }
    BlockRowBuffer = DosSegment(segment);
}
