// Flood fills whose region is known without a search: the inside of the ellipse outline drawn
// last, or a rectangle that the pixels around the seed show to be closed.
#pragma once

#include "platform/machine/painter.h"

// Paints the fill from (x, y), which lies on the bitmap and has not the boundary colour, when its
// region is one of those and provably the very region a search would reach; true then. False,
// with nothing painted, otherwise.
bool fill_known_region(painter& p, int x, int y, int boundary);
