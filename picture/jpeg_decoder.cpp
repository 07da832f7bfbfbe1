#include "picture/internal/jpeg_decoder.h"

JpegDecoder Decoder = [] {
    JpegDecoder d{};
    for (HuffTree& tree : d.DcTrees) {
        tree.Capacity = DcTreeNodes;
    }
    for (HuffTree& tree : d.AcTrees) {
        tree.Capacity = AcTreeNodes;
    }
    return d;
}();
