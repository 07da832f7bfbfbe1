// The title bitmap as an opaque picture, the one not made by CreateImage.
#include "assets/stored_assets.h"
#include "graphics/image.h"

const Image TitleImage = {TitleWidth, TitleHeight, {TitleBitmap, 0}, 0};
