// The start-up and shut-down work of the units, as the module frame's unit table calls it. Each
// unit defines its own routines in its own sources; module.cpp lists them in start-up order.
#pragma once

namespace vyn::detail {

// VYN_stringl: builds the substitution tables with the default seed.
void StringlStartup();

}  // namespace vyn::detail
