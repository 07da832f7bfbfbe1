// The stored files as assembler text, one after another in storage order, for the
// file of the build's assembler dialect to place in a writable data section.
// ASSETS_FOLDER is set by the build.
#pragma once

#define STORED(name, file, size, pad) \
    ".globl " #name "\n.type " #name ", @object\n.size " #name ", " #size "\n" #name ":\n" \
    ".incbin \"" ASSETS_FOLDER "/" file "\"\n" pad

#define STORED_FILES                                                      \
    STORED(BackdropPicture, "backdrop.jpg", 8478, "")                     \
    STORED(FigurePicture, "figure.jpg", 5060, "")                         \
    STORED(TitleBitmap, "title.raw", 65536, ".zero 65536 - 17898\n")      \
    STORED(Rocker2Picture, "rocker2.jpg", 865, "")                        \
    STORED(Rocker1Picture, "rocker1.jpg", 532, "")                        \
    STORED(LoopSampleData, "loop.raw", 22117, "")                         \
    STORED(HitSampleData, "hit.raw", 7003, "")                            \
    STORED(InterludeSampleData, "interlude.raw", 4966, "")
