// A push button with a picture beside its caption. The picture comes from an
// XPM image holding one 16 x 16 look per state side by side (normal, then
// disabled); the colour of the image's bottom-left pixel is drawn transparent.
// A button of the close kind carries the standard caption "&Close" and the
// library's open-door picture, and closes its form when pressed.
#pragma once

#include "Classes.h"
#include "Controls.h"

#include <QPushButton>

class TForm;

class TBitBtn : public QPushButton {
public:
    TBitBtn(TForm* owner, const TControlDesign& design);

    TBitBtnKind Kind() const { return ButtonKind; }
    TNotifyEvent OnClick;

private:
    void Pressed();

    TForm* Owner;
    TBitBtnKind ButtonKind;
};

// Splits an XPM picture into its looks and makes the bottom-left pixel's
// colour transparent in each.
QIcon GlyphIcon(const char* const* xpm, int numGlyphs);
