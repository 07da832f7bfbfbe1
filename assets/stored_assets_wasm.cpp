// The stored files in a WebAssembly object, which names its data sections its own way.
#include "assets/stored_files.h"

asm(".section .data.stored_assets,\"\",@\n.balign 16\n" STORED_FILES);
