#pragma once

// The program's command line as DOS hands it over, without the program's name.
int DosArgumentCount();
// Argument n, from 1 to DosArgumentCount(); "" outside that range.
const char* DosArgument(int n);

// Host side: keeps the host's arguments (program start; tests give their own).
void CommandLineKeep(int argc, char** argv);
