// The colour unit: colour arithmetic and conversions between colour models (conversions.h), the
// named colour tables and colour names (colornames.h), and the colour array with its palette file
// and key-colour lists (colorarray.h).
#pragma once

#include "vyn/colors/colorarray.h"
#include "vyn/colors/colornames.h"
#include "vyn/colors/conversions.h"
