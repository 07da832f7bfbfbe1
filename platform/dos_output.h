#pragma once

// INT 21h text output to standard output.
void DosWriteString(const char* text);
