// The stored files in an ELF object: the data section, left again after them.
#include "assets/stored_files.h"

asm(".pushsection .data\n.balign 16\n" STORED_FILES ".popsection\n");
