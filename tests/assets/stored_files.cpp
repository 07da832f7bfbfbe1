// The committed asset files read from their folder, and the built-in items listed beside them.
#include "stored_files.h"

#include <fstream>
#include <iterator>

#include "assets/stored_assets.h"

Bytes ReadStoredFile(const std::string& name) {
    std::ifstream in(std::string(ASSETS_FOLDER) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<BuiltIn> BuiltInItems() {
    return {
        {"backdrop.jpg", BackdropPicture, sizeof BackdropPicture},
        {"figure.jpg", FigurePicture, sizeof FigurePicture},
        {"title.raw", TitleBitmap, 314 * 57},
        {"rocker2.jpg", Rocker2Picture, sizeof Rocker2Picture},
        {"rocker1.jpg", Rocker1Picture, sizeof Rocker1Picture},
        {"loop.raw", LoopSampleData, sizeof LoopSampleData},
        {"hit.raw", HitSampleData, sizeof HitSampleData},
        {"interlude.raw", InterludeSampleData, sizeof InterludeSampleData},
    };
}
