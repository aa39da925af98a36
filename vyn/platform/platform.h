// The runtime the library stands on: types, strings, exceptions, objects, streams, text files,
// string lists, variants, the random generator and file names.
#pragma once

#include "vyn/platform/classes.h"
#include "vyn/platform/convert.h"
#include "vyn/platform/exceptions.h"
#include "vyn/platform/paths.h"
#include "vyn/platform/random.h"
#include "vyn/platform/stream.h"
#include "vyn/platform/stringlist.h"
#include "vyn/platform/strings.h"
#include "vyn/platform/textfile.h"
#include "vyn/platform/types.h"
#include "vyn/platform/variant.h"
