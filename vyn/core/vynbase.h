// The base unit: the module frame, the error family, change notification, the shared types and
// the name tables.
#pragma once

#include "vyn/core/changenotify.h"
#include "vyn/core/errors.h"
#include "vyn/core/module.h"
#include "vyn/core/nametables.h"
#include "vyn/core/sharedtypes.h"
