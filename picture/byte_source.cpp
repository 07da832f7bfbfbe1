// The stream being decoded and the scan window: reads, skips and refills bounded by its end.
#include "picture/internal/byte_source.h"

#include <cstring>

#include "picture/internal/stream_refusal.h"

ByteSourceState ByteSource;
ScanWindowState ScanWindow;

void StartByteSource(const uint8_t* data, uint16_t length) {
    ByteSource.Stream = data;
    ByteSource.Start = data;
    ByteSource.Length = length;
    ByteSource.Position = 0;
}

static void Advance(uint32_t count) {
    ByteSource.Stream += count;
    ByteSource.Position += count;
}

void ReadBytes(uint8_t* dest, uint16_t count) {
    if (count > ByteSource.Length - ByteSource.Position) {
        RefuseStream("header read past the end of the stream");
    }
    std::memcpy(dest, ByteSource.Stream, count);
    Advance(count);
}

void SkipBytes(uint32_t count) {
    if (count > ByteSource.Length - ByteSource.Position) {
        RefuseStream("segment skip past the end of the stream");
    }
    Advance(count);
}

void ReadBytesBounded(uint8_t* dest, uint16_t count) {
    uint32_t left = ByteSource.Length - ByteSource.Position;
    uint32_t n = count < left ? count : left;
    if (n == 0) {
        return;
    }
    std::memcpy(dest, ByteSource.Stream, n);
    Advance(n);
}

void PrimeScanWindow() {
    uint16_t k = 2047 - ByteSource.Position % ScanWindowSize;
    if (k == 0) {
        k = ScanWindowSize;
    }
    ReadBytesBounded(ScanWindow.Bytes + k, ScanWindowSize - k);
    ScanWindow.ReadIndex = k;
}

void RefillScanWindow() {
    ReadBytesBounded(ScanWindow.Bytes, ScanWindowSize);
    ScanWindow.ReadIndex = 0;
}
