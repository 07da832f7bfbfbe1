// The stream's markers up to the first scan: the header, then the start of the scan.
#pragma once
#include <cstdint>

// The marker structure of the stream up to the first scan. Every check that fails
// refuses the stream.
uint16_t ReadWord();
uint16_t ReadByte();
uint8_t NextMarker();
uint8_t ProcessMarkers();
// From SOI up to and including the frame header: the picture's size is known.
void ReadHeader();
// Up to and including the scan header: the stream stands at the first data byte.
void StartScan();
