// The command line the program was started with, as DOS hands it over.
#pragma once

void KeepCommandLine(int argc, char** argv);

// Arguments after the program's name.
int ArgumentCount();
// Argument n, from 1 to ArgumentCount(); "" outside that range.
const char* Argument(int n);
