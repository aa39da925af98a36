// The whole library: include this one header to use every unit.
#pragma once

#include "vyn/colors/vyncolors.h"
#include "vyn/core/univconst.h"
#include "vyn/core/vynbase.h"
#include "vyn/cpuid/cpuid.h"
#include "vyn/dstruct/dstruct.h"
#include "vyn/filesys/filesys.h"
#include "vyn/graphics/graphics.h"
#include "vyn/html/htmlsupport.h"
#include "vyn/platform/platform.h"
#include "vyn/streams/streams.h"
#include "vyn/text/stringl.h"
#include "vyn/version.h"
