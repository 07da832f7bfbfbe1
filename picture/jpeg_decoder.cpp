// The decoder's record of the stream, its Huffman slots sized for DC and AC tables.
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
