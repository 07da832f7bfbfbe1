// The scan's bit reader, Huffman symbols, one block's coefficients, and restart markers.
#include "picture/internal/huffman_decoding.h"

#include "picture/internal/byte_source.h"
#include "picture/internal/jpeg_decoder.h"
#include "picture/internal/stream_refusal.h"

// A window primed with nothing to read (read index 2048) is refilled before its first
// byte is taken; otherwise the index never rests at 2048.
static uint8_t TakeWindowByte() {
    if (ScanWindow.ReadIndex >= ScanWindowSize) {
        RefillScanWindow();
    }
    return ScanWindow.Bytes[ScanWindow.ReadIndex++];
}

void FetchScanByte() {
    uint8_t b = TakeWindowByte();
    if (b == 0xFF) {
        if (TakeWindowByte() != 0x00) {
            RefuseStream("marker inside the entropy-coded data");
        }
    }
    if (ScanWindow.ReadIndex == ScanWindowSize) {
        RefillScanWindow();
    }
    Decoder.CurrentByte = b;
    Decoder.BitsUsed = 0;
}

uint8_t ReadRawScanByte() {
    uint8_t b = TakeWindowByte();
    if (ScanWindow.ReadIndex == ScanWindowSize) {
        RefillScanWindow();
    }
    return b;
}

unsigned NextBit() {
    if (Decoder.BitsUsed == 8) {
        FetchScanByte();
    }
    unsigned bit = (Decoder.CurrentByte >> (7 - Decoder.BitsUsed)) & 1;
    Decoder.BitsUsed += 1;
    return bit;
}

uint8_t DecodeSymbol(const HuffTree& tree) {
    // Only nodes of the current table are walked: the free all-ones path and a slot
    // no table has filled refuse the stream.
    if (tree.Written == 0) {
        RefuseStream("Huffman slot that no table has filled");
    }
    uint16_t n = 0;
    do {
        n += tree.Nodes[n][NextBit()];
        if (n >= tree.Written) {
            RefuseStream("Huffman code leads into a node never written");
        }
    } while (tree.Nodes[n][0] != 0);
    return tree.Nodes[n][1];
}

int16_t ReceiveExtend(uint16_t s) {
    uint32_t v = 0;
    for (uint16_t i = 0; i < s; ++i) {
        v = v << 1 | NextBit();
    }
    if (v < (1u << (s - 1))) {
        v = v - (1u << s) + 1;
    }
    return static_cast<int16_t>(v);
}

void DecodeBlock(const HuffTree& dcTree, const HuffTree& acTree) {
    uint8_t t = DecodeSymbol(dcTree);
    if (t > 16) {
        RefuseStream("DC difference size above 16");
    }
    int16_t diff = t != 0 ? ReceiveExtend(t) : 0;
    int16_t dc = static_cast<int16_t>(Decoder.DcPredictors[0] + diff);
    Decoder.DcPredictors[0] = dc;
    Decoder.Coefficients[0] = dc;

    uint8_t a = DecodeSymbol(acTree);
    if ((a & 15) == 0 && a < 0xF0) {
        Decoder.DcOnly = true;
        return;
    }
    Decoder.DcOnly = false;
    for (int k = 1; k < 64; ++k) {
        Decoder.Coefficients[k] = 0;
    }
    uint16_t k = 1;
    for (;;) {
        uint16_t size = a & 15;
        uint16_t run = a >> 4;
        if (size != 0) {
            k += run;
            int16_t v = ReceiveExtend(size);
            if (k <= 63) {
                Decoder.Coefficients[k] = v;
            }
            k += 1;
            if (k >= 64) {
                return;
            }
        } else if (a == 0xF0) {
            k += 16;
            if (k >= 64) {
                return;
            }
        } else {
            return;
        }
        a = DecodeSymbol(acTree);
    }
}

void ResetScanState() {
    Decoder.BitsUsed = 8;
    for (int16_t& p : Decoder.DcPredictors) {
        p = 0;
    }
    Decoder.McusLeft = Decoder.RestartInterval;
    Decoder.ExpectedRestart = 0;
}

// Once the stream is used up the window repeats, so a search that has gone round it
// this often without a marker would never end.
constexpr uint32_t SpentSearchLimit = 3u * ScanWindowSize;

void ProcessRestart() {
    Decoder.BitsUsed = 8;
    uint32_t spentReads = 0;
    auto next = [&spentReads] {
        if (ByteSource.Position == ByteSource.Length && ++spentReads > SpentSearchLimit) {
            RefuseStream("no restart marker before the end of the stream");
        }
        return ReadRawScanByte();
    };
    uint8_t b;
    do {
        b = next();
        while (b != 0xFF) {
            b = next();
        }
        while (b == 0xFF) {
            b = next();
        }
    } while (b == 0x00);
    if (b != 0xD0 + Decoder.ExpectedRestart) {
        RefuseStream("restart marker out of order");
    }
    for (int16_t& p : Decoder.DcPredictors) {
        p = 0;
    }
    Decoder.McusLeft = Decoder.RestartInterval;
    Decoder.ExpectedRestart = static_cast<uint16_t>((Decoder.ExpectedRestart + 1) % 8);
}
