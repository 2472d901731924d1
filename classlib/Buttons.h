// A push button with a picture beside its caption. The picture comes from
// XPM images holding one look per state side by side (normal, then
// disabled), 16 x 16 at 96 dpi and drawn again for denser screens (see
// TGlyphSizes); the colour of each image's bottom-left pixel is drawn
// transparent. A button of the close kind carries the standard caption
// "&Close" and the library's open-door picture, and closes its form when
// pressed.
#pragma once

#include "Controls.h"

#include <memory>
#include <string>

class TForm;

class TBitBtn : public TControl {
public:
    TBitBtn(TForm* owner, const TControlDesign& design);
    ~TBitBtn() override;

    TBitBtnKind Kind() const;
    std::string Caption() const;
    // Presses the button as a user would: OnClick through the application's
    // Dispatch, then, for the close kind, the form closes.
    void Click();

    TNotifyEvent OnClick;

    struct TImpl;

private:
    friend struct TBackEndAccess;
    std::unique_ptr<TImpl> Handle;
};
