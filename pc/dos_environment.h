// The DOS environment as the PC's programs read it: the host's values, or the PC's own.
#pragma once

// The PC's DOS environment as its programs read it. A variable comes from the host's
// environment; when the host does not set it, the PC carries its own value, as the
// machine's AUTOEXEC.BAT would (the typical ULTRASND and BLASTER of the cards it has).
// A host value that is set but empty removes the variable, as SET NAME= does on DOS.
// nullptr when absent.
const char* DosGetEnv(const char* name);

// The PC's own value of a variable the host leaves unset; nullptr removes it. A
// handful of variables at most, names and values that live as long as the run.
void DosSetOwnEnv(const char* name, const char* value);
