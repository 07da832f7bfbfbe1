// A stream decoded by libjpeg-turbo's fast integer transform into greyscale.
#include "libjpeg_reference.h"

#include <cstdio>

#include <jpeglib.h>

ReferencePicture DecodeWithLibjpeg(const std::vector<uint8_t>& stream) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, stream.data(), static_cast<unsigned long>(stream.size()));
    jpeg_read_header(&info, TRUE);
    info.dct_method = JDCT_IFAST;
    info.out_color_space = JCS_GRAYSCALE;
    jpeg_start_decompress(&info);
    ReferencePicture picture;
    picture.Width = info.output_width;
    picture.Height = info.output_height;
    picture.Pixels.resize(static_cast<size_t>(picture.Width) * picture.Height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.Pixels.data() + static_cast<size_t>(info.output_scanline) * picture.Width;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return picture;
}
