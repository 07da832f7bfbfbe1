// Where the stored files go in an ELF object: the data section, left again after them.
#pragma once
#define ASSETS_SECTION_OPEN ".pushsection .data"
#define ASSETS_SECTION_CLOSE ".popsection"
