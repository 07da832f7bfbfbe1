// The stored files, placed one after another in one writable section in storage order.
// ASSETS_FOLDER is set by the build, which also picks the assets_section.h of the
// assembler's dialect (ELF, or WebAssembly).
#include "assets_section.h"

#define STORED(name, file, size, pad) \
    ".globl " #name "\n.type " #name ", @object\n.size " #name ", " #size "\n" #name ":\n" \
    ".incbin \"" ASSETS_FOLDER "/" file "\"\n" pad

asm(ASSETS_SECTION_OPEN "\n.balign 16\n"
    STORED(BackdropPicture, "backdrop.jpg", 8478, "")
    STORED(FigurePicture, "figure.jpg", 5060, "")
    STORED(TitleBitmap, "title.raw", 65536, ".zero 65536 - 17898\n")
    STORED(Rocker2Picture, "rocker2.jpg", 865, "")
    STORED(Rocker1Picture, "rocker1.jpg", 532, "")
    STORED(LoopSampleData, "loop.raw", 22117, "")
    STORED(HitSampleData, "hit.raw", 7003, "")
    STORED(InterludeSampleData, "interlude.raw", 4966, "")
    ASSETS_SECTION_CLOSE "\n");
