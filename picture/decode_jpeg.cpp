// The decoder's set-up at program start, and DecodeJpeg: the header, a new picture, every block into its rows.
#include "picture/decode_jpeg.h"

#include "graphics/image.h"
#include "picture/internal/byte_source.h"
#include "picture/internal/huffman_decoding.h"
#include "picture/internal/inverse_dct.h"
#include "picture/internal/jpeg_decoder.h"
#include "picture/internal/row_sink.h"
#include "picture/internal/stream_parsing.h"
#include "pc/dos_exit.h"
#include "pc/dos_memory.h"

// Line l of a decoded block row into picture row `row`: pixel x is byte
// 64 (x div 8) + 8 l + x mod 8 of the block row buffer.
static void CopyLine(uint16_t line, uint16_t row) {
    FarPtr dst = RowAddressHook(row);
    uint16_t width = Decoder.Width;
    for (uint16_t x = 0; x < width; ++x) {
        uint16_t src = static_cast<uint16_t>(64 * (x / 8) + 8 * line + x % 8);
        FarByte(dst, x) = FarByte(BlockRowBuffer, src);
    }
}

// Every block of the scan into the target picture, block row by block row.
static void DecodeScan() {
    PrimeScanWindow();
    ResetScanState();
    Decoder.OutputRow = 0;
    BuildRangeLimit();
    const FrameComponent& component = Decoder.Components[0];
    const HuffTree& dcTree = Decoder.DcTrees[component.DcTree];
    const HuffTree& acTree = Decoder.AcTrees[component.AcTree];
    for (uint16_t blockRow = 0; blockRow < Decoder.McuRows; ++blockRow) {
        Decoder.BlockOffset = 0;
        Decoder.CurrentQuant = &Decoder.QuantSlots[component.QuantSlot];
        for (uint16_t m = 0; m < Decoder.McusPerRow; ++m) {
            if (Decoder.RestartInterval != 0) {
                if (Decoder.McusLeft == 0) {
                    ProcessRestart();
                }
                Decoder.McusLeft -= 1;
            }
            DecodeBlock(dcTree, acTree);
            if (Decoder.DcOnly) {
                FillDcOnlyBlock();
            } else {
                InverseDct();
            }
        }
        for (uint16_t line = 0; line < 8; ++line) {
            if (Decoder.OutputRow >= Decoder.Height) {
                return;
            }
            CopyLine(line, Decoder.OutputRow);
            Decoder.OutputRow += 1;
        }
    }
}

void InitPictureDecoding() {
    RowAddressHook = RowAddress;
    uint16_t segment = 0;
    if (!DosAllocate(BlockRowBlocks * 64 / 16, &segment)) {
        DosExit(0);
    }
    BlockRowBuffer = DosSegment(segment);
}

Image* DecodeJpeg(const uint8_t* data, uint16_t length) {
    StartByteSource(data, length);
    ReadHeader();
    Image* image = CreateImage(Decoder.Width, Decoder.Height);
    ByteSource.Target = image;
    StartScan();
    DecodeScan();
    return image;
}
