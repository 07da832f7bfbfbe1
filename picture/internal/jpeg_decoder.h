// What the decoder knows of the stream: what parsing found, bit reader, blocks, restarts, output.
#pragma once
#include <cstdint>
#include "picture/internal/decoding_tables.h"

struct FrameComponent {
    uint16_t Id;
    uint16_t Index;
    uint16_t H;
    uint16_t V;
    uint16_t QuantSlot;
    uint16_t DcTree;
    uint16_t AcTree;
    uint16_t BlocksPerMcu;
};

// Shared by successive decodes. The stream's bytes and scan window (byte_source.h), the
// range limit (inverse_dct.h), the block row buffer and row hook (row_sink.h) and the
// refusal (stream_refusal.h) are each kept by the file that works on them.
struct JpegDecoder {
    // Stream parsing
    uint16_t Width;
    uint16_t Height;
    uint8_t Precision;
    uint8_t LastComponent;
    FrameComponent Components[4];
    QuantTable QuantSlots[4];
    HuffTree DcTrees[4];
    HuffTree AcTrees[4];
    uint16_t TablesDefined;
    uint16_t RestartInterval;
    uint16_t LastScanComponent;
    FrameComponent* ScanComponents[4];
    uint16_t LargestH;
    uint16_t LargestV;
    uint16_t McuRows;
    uint16_t McusPerRow;

    // Bit reader
    uint8_t CurrentByte;
    uint8_t BitsUsed;

    // Blocks and restarts
    int16_t DcPredictors[4];
    int16_t Coefficients[64];  // zig-zag order
    bool DcOnly;
    uint16_t McusLeft;
    uint16_t ExpectedRestart;

    // Output
    uint16_t OutputRow;
    uint16_t BlockOffset;
    const QuantTable* CurrentQuant;
};
extern JpegDecoder Decoder;
