// How a form describes one of its controls: position and size in pixels
// inside the form's client area, the first text it shows, its place in the
// tab order and its hint. A form keeps one such record per control, so the
// whole layout reads as data beside the form's class.
#pragma once

#include "Classes.h"

#include <span>
#include <string_view>

inline constexpr int NoTabStop = -1;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TBitBtnKind { bkCustom, bkClose };

// A button's picture, drawn at one or more sizes and listed from the
// smallest, which is the size at 96 dpi. Each drawing is an XPM image holding
// the looks side by side (normal, then disabled), each look as wide as the
// image is high. A denser screen shows the smallest drawing at least as big
// as it needs, and the largest scaled when none is.
using TGlyphSizes = std::span<const char* const* const>;

struct TControlDesign {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    std::string_view Caption = {};  // the caption, or the initial text of an edit box
    int TabOrder = NoTabStop;       // position in the tab order, from 0
    std::string_view Hint = {};     // shown as a tooltip; empty for none
    TAlignment Alignment = taLeftJustify;
    std::span<const char* const> Items = {};  // the items of a radio group
    int ItemIndex = -1;                       // the radio item selected at first
    int ItemHeight = 0;                       // the height of a list box's items
    TGlyphSizes Glyph = {};                   // a button's picture; empty for none
    int NumGlyphs = 1;                        // how many looks each drawing holds
    TBitBtnKind Kind = bkCustom;
    bool Default = false;  // the form's default button
    bool WordWrap = true;  // multi-line text boxes only
    bool AutoSize = true;  // labels: sized to the caption from the left, top corner;
                           // false keeps the design's size
    // Labels: the design of the control the label names. Assistive tools
    // then speak the label's caption as that control's name. The form finds
    // the control by the address of its design, so both designs must live
    // as long as the form (a form's layout is static data).
    const TControlDesign* FocusControl = nullptr;
};

// How a form describes itself: caption, outer position and size on the screen.
struct TFormDesign {
    std::string_view Caption = {};
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// A control on a form: made from its design, owned by its form.
class TControl : public TComponent {
public:
    using TComponent::TComponent;
};
