// The close kind's open door at each size it is drawn, for the back ends.
#pragma once

#include "CloseBtn.xpm"
#include "CloseBtn24.xpm"
#include "CloseBtn32.xpm"

constexpr const char* const* CloseGlyphs[] = {CloseGlyph, CloseGlyph24, CloseGlyph32};
