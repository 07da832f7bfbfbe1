// The cards' line out, forwarded to what the host connected.
#include "cards/line_out.h"

namespace {
const LineOut* Output = nullptr;
}  // namespace

void LineOutConnect(const LineOut* output) { Output = output; }

void LineOutOpen(uint32_t rate, AudioSource source) {
    if (Output) Output->Open(rate, source);
}

void LineOutClose() {
    if (Output) Output->Close();
}

void LineOutCatchUp() {
    if (Output) Output->CatchUp();
}

uint64_t LineOutTakenFrames() { return Output ? Output->TakenFrames() : 0; }

uint64_t LineOutHeardFrames() { return Output ? Output->HeardFrames() : 0; }
