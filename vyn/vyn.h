// The whole library: include this one header to use every unit.
#pragma once

#include "vyn/platform/platform.h"
#include "vyn/version.h"
