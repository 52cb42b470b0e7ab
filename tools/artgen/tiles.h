// The playfield's pictures: every tile kind, the background and the ball, one function each.
#pragma once
#include "paint.h"
#include "play/ball.h"
#include "play/level.h"
#include "shell/startup.h"

// The key colour around the ball (the ball image's top-left pixel).
const Color BALL_KEY = {255, 0, 255};

Image tile_black();
Image tile_wall(int n);    // n = 1..14, each a style of its own
Image tile_spider(int k);  // colour k = 0..4 in each of the coloured kinds
Image tile_skorpion(int k);
Image tile_crucifix(int k);  // the colour changer
Image tile_egg(int k);
Image tile_sandstone(int k);
Image tile_skull(int k);
Image tile_smoke(int k);  // the colour gate
Image tile_death();       // the skull that kills every ball
Image tile_background();  // SCREEN_W x SCREEN_H
// The picture of tile code (of a kind of the block table): one of the above, by its kind.
Image tile_picture(int code);
Image ball_image(int k);  // 20 x 20, BALL_KEY around the ball
