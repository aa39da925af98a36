// The base unit, a header per topic:
//   module.h        the module frame: entry points, unit start-up order, progress globals
//   errors.h        the error family, component messages, the allocation guard
//   changenotify.h  OnChange and Changed, shared by every class with state
//   sharedtypes.h   enumerations, records, dynamic arrays and callback types of the suite
//   nametables.h    persistent names, calendar and number words, languages, HTML entities
// The mathematical constants are in univconst.h.
#pragma once

#include "vyn/core/changenotify.h"
#include "vyn/core/errors.h"
#include "vyn/core/module.h"
#include "vyn/core/nametables.h"
#include "vyn/core/sharedtypes.h"
