// The graphics unit: the drawing routines the charts share and the overlays they place on their
// plots.
//   markers.h  marker symbols, a marker as a bitmap, rectangles and 3D frames, printing a bitmap,
//              font sizes at the screen's resolution, asking whether a font is TrueType
#pragma once

#include "vyn/graphics/markers.h"
