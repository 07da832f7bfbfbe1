// DOS's text output to standard output.
#pragma once

// INT 21h text output to standard output: the host's stdout, and in text mode the
// screen too, through the BIOS teletype at the cursor. A line end ("\n") shows as
// the carriage return and line feed that the language's text output writes on DOS.
void DosWriteString(const char* text);
