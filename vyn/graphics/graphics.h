// The graphics unit: the overlays that charts place on their plots, the text label with its
// XML-like element (textlabel.h), and the date/time label settings and crosshairs (overlays.h).
#pragma once

#include "vyn/graphics/overlays.h"
#include "vyn/graphics/textlabel.h"
