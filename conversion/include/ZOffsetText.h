// The ZOffset as the user types it, in the window's box, the command's
// --offset or the page's field: whole metres read in the atol manner (white
// space, one sign, digits; what follows them is ignored; no digits give 0),
// wrapping modulo 2^32 as the log's whole-number fields do.
#pragma once

#include <cstdint>

std::int32_t ReadZOffset(const char* text);
