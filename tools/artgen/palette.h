// The game's five colours and the shades that the pictures derive from them.
#pragma once
#include "paint.h"
#include "play/level.h"

// Base colour of colour index k (0 red, 1 yellow, 2 green, 3 blue, 4 purple).
Color color_base(int k);
// A brighter, lighter version for highlights and glows.
Color color_light(int k);
// A deep version for panels, shadows and outlines (never near black).
Color color_deep(int k);
