#include "assets/stored_assets.h"
#include "graphics/image.h"

const Image TitleImage = {TitleWidth, TitleHeight, {TitleBitmap, 0}, 0};
