// The row hook and the block row buffer the decoded rows go through.
#include "picture/internal/row_sink.h"

#include "graphics/image.h"
#include "picture/internal/byte_source.h"

RowAddressFunction RowAddressHook = nullptr;
FarPtr BlockRowBuffer = {nullptr, 0};

FarPtr RowAddress(uint16_t row) {
    const Image& target = *ByteSource.Target;
    FarPtr p = target.Pixels;
    p.Offset = static_cast<uint16_t>(p.Offset + row * target.Width);
    return p;
}
