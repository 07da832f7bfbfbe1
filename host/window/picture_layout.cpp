// The centred 4:3 rectangle the picture takes in an output of any size.
#include "host/window/picture_layout.h"

PictureRect PictureRectFor(int outputWidth, int outputHeight) {
    int width = outputWidth;
    int height = outputHeight;
    if (outputWidth * 3 > outputHeight * 4)
        width = outputHeight * 4 / 3;
    else
        height = outputWidth * 3 / 4;
    return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}
