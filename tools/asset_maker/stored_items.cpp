// Each stored item made and coded to its size, with a note of how it was made.
#include "tools/asset_maker/stored_items.h"

#include <cstdio>

#include "tools/asset_maker/art.h"
#include "tools/asset_maker/jpeg_encoder.h"
#include "tools/asset_maker/samples.h"

namespace {

StoredItem Picture(const std::string& name, const GreyPicture& picture, size_t bytes) {
    EncodedPicture encoded = EncodeJpegToSize(picture, bytes);
    char note[160];
    std::snprintf(note, sizeof note, "%dx%d, table scale %d%% (quality %d), %zu coded bytes, samples %d..%d",
                  picture.Width, picture.Height, encoded.TableScale, QualityOfScale(encoded.TableScale),
                  encoded.CodedBytes, encoded.LowestShifted, encoded.HighestShifted);
    return {name, std::move(encoded.Bytes), note};
}

StoredItem Sample(const std::string& name, const std::vector<int8_t>& wave, int rate) {
    char note[80];
    std::snprintf(note, sizeof note, "%zu bytes at %d per second", wave.size(), rate);
    return {name, std::vector<uint8_t>(wave.begin(), wave.end()), note};
}

}  // namespace

std::vector<StoredItem> MakeStoredItems() {
    std::vector<StoredItem> items;
    items.push_back(Picture("backdrop.jpg", DrawBackdrop(), 8478));
    items.push_back(Picture("figure.jpg", DrawFigure(), 5060));
    items.push_back({"title.raw", DrawTitle(), "314x57, levels 0 and 63"});
    items.push_back(Picture("rocker2.jpg", DrawRocker2(), 865));
    items.push_back(Picture("rocker1.jpg", DrawRocker1(), 532));
    items.push_back(Sample("loop.raw", MakeLoopSample(), 11000));
    items.push_back(Sample("hit.raw", MakeHitSample(), 14000));
    items.push_back(Sample("interlude.raw", MakeInterludeSample(), 5000));
    return items;
}
