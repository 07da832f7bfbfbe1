// Markers, table segments, frame and scan headers, and every check that refuses a stream.
#include "picture/internal/stream_parsing.h"

#include "picture/internal/byte_source.h"
#include "picture/internal/decoding_tables.h"
#include "picture/internal/jpeg_decoder.h"
#include "picture/internal/row_sink.h"
#include "picture/internal/stream_refusal.h"

uint16_t ReadWord() {
    uint8_t b[2];
    ReadBytes(b, 2);
    return static_cast<uint16_t>(b[0] << 8 | b[1]);
}

uint16_t ReadByte() {
    uint8_t b;
    ReadBytes(&b, 1);
    return b;
}

uint8_t NextMarker() {
    for (;;) {
        uint16_t b = ReadByte();
        while (b != 0xFF) {
            b = ReadByte();
        }
        while (b == 0xFF) {
            b = ReadByte();
        }
        if (b != 0x00) {
            return static_cast<uint8_t>(b);
        }
    }
}

// The count after the length word; a length below 2 cannot hold itself.
static uint16_t SegmentRemaining() {
    uint16_t length = ReadWord();
    if (length < 2) {
        RefuseStream("segment length below 2");
    }
    return length - 2;
}

static void ReadHuffmanTables() {
    uint16_t remaining = SegmentRemaining();
    while (remaining != 0) {
        if (remaining < 17) {
            RefuseStream("DHT length does not match its tables");
        }
        uint16_t b = ReadByte();
        Decoder.TablesDefined += 1;
        bool ac = (b & 0x10) != 0;
        uint16_t slot = ac ? b - 16 : b;
        if (slot > 3) {
            RefuseStream("DHT class or slot outside 0..3 and 16..19");
        }
        uint8_t bits[16];
        ReadBytes(bits, 16);
        uint16_t total = 0;
        for (uint8_t count : bits) {
            total += count;
        }
        if (total > 256) {
            RefuseStream("DHT table with more than 256 symbols");
        }
        if (total + 17 > remaining) {
            RefuseStream("DHT length does not match its tables");
        }
        uint8_t huffval[256];
        ReadBytes(huffval, total);
        remaining = static_cast<uint16_t>(remaining - (total + 17));
        BuildHuffTree(bits, huffval, ac ? Decoder.AcTrees[slot] : Decoder.DcTrees[slot]);
    }
}

static void ReadQuantTables() {
    uint16_t remaining = SegmentRemaining();
    while (remaining != 0) {
        if (remaining < 65) {
            RefuseStream("DQT length does not match its tables");
        }
        uint16_t b = ReadByte();
        uint16_t pq = b >> 4;
        uint16_t tq = b & 15;
        if (tq > 3) {
            RefuseStream("DQT slot above 3");
        }
        uint16_t size = pq == 0 ? 65 : 129;
        if (size > remaining) {
            RefuseStream("DQT length does not match its tables");
        }
        uint16_t raw[64];
        for (uint16_t& q : raw) {
            q = pq == 0 ? ReadByte() : ReadWord();
        }
        ScaleQuantTable(raw, Decoder.QuantSlots[tq]);
        remaining -= size;
    }
}

static void ReadRestartInterval() {
    if (ReadWord() != 4) {
        RefuseStream("DRI length not 4");
    }
    Decoder.RestartInterval = ReadWord();
}

uint8_t ProcessMarkers() {
    for (;;) {
        uint8_t code = NextMarker();
        switch (code) {
        case 0xC0: case 0xC1: case 0xC2: case 0xC3:
        case 0xC5: case 0xC6: case 0xC7: case 0xC8:
        case 0xC9: case 0xCA: case 0xCB: case 0xCD: case 0xCE:
        case 0xD8: case 0xD9: case 0xDA:
            return code;
        case 0xC4:
            ReadHuffmanTables();
            break;
        case 0xDB:
            ReadQuantTables();
            break;
        case 0xDD:
            ReadRestartInterval();
            break;
        case 0xD0: case 0xD1: case 0xD2: case 0xD3:
        case 0xD4: case 0xD5: case 0xD6: case 0xD7: case 0x01:
            break;
        default:
            SkipBytes(SegmentRemaining());
            break;
        }
    }
}

static void ReadFrameHeader() {
    uint16_t lf = ReadWord();
    Decoder.Precision = static_cast<uint8_t>(ReadByte());
    Decoder.Height = ReadWord();
    Decoder.Width = ReadWord();
    uint16_t nf = ReadByte();
    if (lf != 8 + 3 * nf) {
        RefuseStream("frame header length does not match its components");
    }
    if (Decoder.Height == 0) {
        RefuseStream("frame height 0");
    }
    if (nf == 0 || nf > 4) {
        RefuseStream("frame with 0 or more than 4 components");
    }
    Decoder.LastComponent = static_cast<uint8_t>(nf - 1);
    for (uint16_t i = 0; i < nf; ++i) {
        FrameComponent& c = Decoder.Components[i];
        c.Id = ReadByte();
        c.Index = i;
        uint16_t hv = ReadByte();
        c.H = hv >> 4;
        c.V = hv & 15;
        c.QuantSlot = ReadByte();
        if (c.QuantSlot > 3) {
            RefuseStream("frame component names a quantisation slot above 3");
        }
    }
}

void ReadHeader() {
    Decoder.TablesDefined = 0;
    if (ReadWord() != 0xFFD8) {
        RefuseStream("stream does not start with SOI");
    }
    Decoder.RestartInterval = 0;
    for (QuantTable& slot : Decoder.QuantSlots) {
        for (uint16_t& entry : slot.Entries) {
            entry = 1;
        }
    }
    ProcessMarkers();
    ReadFrameHeader();
    if (Decoder.Width == 0) {
        RefuseStream("frame width 0");
    }
    if (Decoder.LastComponent != 0) {
        RefuseStream("frame with more than one component");
    }
}

static void ReadScanHeader() {
    uint16_t ls = ReadWord();
    uint16_t ns = ReadByte();
    if (ls != 6 + 2 * ns || ns > 4) {
        RefuseStream("scan header length does not match its components");
    }
    if (ns != Decoder.LastComponent + 1u) {
        RefuseStream("scan and frame differ in their number of components");
    }
    Decoder.LastScanComponent = ns - 1;
    for (uint16_t j = 0; j < ns; ++j) {
        uint16_t id = ReadByte();
        uint16_t tables = ReadByte();
        FrameComponent* found = nullptr;
        for (uint16_t i = 0; i <= Decoder.LastComponent; ++i) {
            if (Decoder.Components[i].Id == id) {
                found = &Decoder.Components[i];
                break;
            }
        }
        if (found == nullptr) {
            RefuseStream("scan component matches no frame component");
        }
        found->DcTree = tables >> 4;
        found->AcTree = tables & 15;
        if (found->DcTree > 3 || found->AcTree > 3) {
            RefuseStream("scan component names a Huffman slot above 3");
        }
        Decoder.ScanComponents[j] = found;
    }
    SkipBytes(3);
}

void StartScan() {
    if (ProcessMarkers() != 0xDA) {
        RefuseStream("no SOS after the frame header");
    }
    ReadScanHeader();
    if (Decoder.TablesDefined == 0) {
        RefuseStream("no Huffman table before the scan");
    }
    uint16_t blocks = 0;
    for (uint16_t i = 0; i <= Decoder.LastComponent; ++i) {
        FrameComponent& c = Decoder.Components[i];
        c.BlocksPerMcu = c.H * c.V;
        blocks += c.BlocksPerMcu;
    }
    if (blocks != 1 || Decoder.LastScanComponent != 0) {
        RefuseStream("not one component sampled 1x1");
    }
    Decoder.LargestH = 0;
    Decoder.LargestV = 0;
    for (uint16_t i = 0; i <= Decoder.LastComponent; ++i) {
        const FrameComponent& c = Decoder.Components[i];
        if (c.H > Decoder.LargestH) Decoder.LargestH = c.H;
        if (c.V > Decoder.LargestV) Decoder.LargestV = c.V;
    }
    uint32_t mcuHeight = 8u * Decoder.LargestV;
    uint32_t mcuWidth = 8u * Decoder.LargestH;
    Decoder.McuRows = static_cast<uint16_t>((Decoder.Height + mcuHeight - 1) / mcuHeight);
    Decoder.McusPerRow = static_cast<uint16_t>((Decoder.Width + mcuWidth - 1) / mcuWidth);
    if (Decoder.McusPerRow > BlockRowBlocks) {
        RefuseStream("picture wider than the block row buffer holds");
    }
}
