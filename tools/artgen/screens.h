// The game's screen pictures: menu, buttons, intro pages, level-end and game-over
// pictures, the death picture, the code and high-score screens, the outro and the icon.
#pragma once
#include <string>
#include "paint.h"

// Writes every picture of data/art into dir.
void write_pictures(const std::string &dir);
// The desktop icon, 128 x 128.
Image icon_image();
// Closes the fonts the pictures were lettered with.
void close_picture_fonts();
