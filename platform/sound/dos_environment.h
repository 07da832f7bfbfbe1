// The DOS environment as the PC's programs read it, with the typical ULTRASND and BLASTER.
#pragma once

// The PC's DOS environment as its programs read it. ULTRASND and BLASTER come from
// the host's environment; when the host does not set them, the PC carries the
// typical values for the cards it has installed. A host value that is set but empty
// removes the variable, as SET NAME= does on DOS. nullptr when absent.
const char* DosGetEnv(const char* name);

constexpr const char* TypicalUltraSnd = "240,3,3,5,5";
constexpr const char* TypicalBlaster = "A220 I5 D1 H5 T6";
