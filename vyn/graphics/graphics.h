// The graphics unit: the drawing routines the charts share and the overlays they place on their
// plots, a header per topic:
//   markers.h    marker symbols, a marker as a bitmap, rectangles and 3D frames, printing a
//                bitmap, font sizes at the screen's resolution, asking whether a font is TrueType
//   textlabel.h  the text label TCustomTextLabel with its XML-like element (custtextlbl)
//   overlays.h   the date/time label settings TDTLabel and the crosshair TCrossHair
#pragma once

#include "vyn/graphics/markers.h"
#include "vyn/graphics/overlays.h"
#include "vyn/graphics/textlabel.h"
