// The picture stream as bytes in memory, and the 2048-byte window its coded data goes through.
#pragma once
#include <cstdint>

struct Image;

// The stream being decoded: bytes already in memory, handed out in order.
struct ByteSourceState {
    const uint8_t* Stream;  // next unread byte
    const uint8_t* Start;   // first byte, so that position = Stream - Start
    uint32_t Length;
    uint32_t Position;
    Image* Target;          // receives the decoded rows
};
extern ByteSourceState ByteSource;

constexpr uint16_t ScanWindowSize = 2048;

// The entropy-coded data goes through this window; index 2048 means used up.
struct ScanWindowState {
    uint8_t Bytes[ScanWindowSize];
    uint16_t ReadIndex;
};
extern ScanWindowState ScanWindow;

void StartByteSource(const uint8_t* data, uint16_t length);

// Header reads and skips. A read or skip past the end of the stream refuses it.
void ReadBytes(uint8_t* dest, uint16_t count);
void SkipBytes(uint32_t count);
// Copies what is left of count bytes; nothing once the stream is used up.
void ReadBytesBounded(uint8_t* dest, uint16_t count);

// Places the first data bytes so that they end at the end of the window.
void PrimeScanWindow();
void RefillScanWindow();
