#include "Win32Handles.h"

#include "WideText.h"
#include "XpmImage.h"

#include "pictures/CloseGlyphs.h"

#include <cstring>

namespace {

// A 32-bit bitmap of one look and its mask (set where the look is transparent).
struct TLookBitmaps {
    HBITMAP Colour = nullptr;
    HBITMAP Mask = nullptr;
    ~TLookBitmaps() {
        if (Colour)
            DeleteObject(Colour);
        if (Mask)
            DeleteObject(Mask);
    }
};

void MakeLookBitmaps(const TXpmImage& look, TLookBitmaps& bitmaps) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = look.Width;
    info.bmiHeader.biHeight = -look.Height;  // top-down rows, as the XPM holds them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmaps.Colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmaps.Colour)
        throw Exception("Unable to create a button picture.");
    // Transparent pixels are 0 (black, no alpha), as a masked image wants them.
    std::memcpy(bits, look.Pixels.data(), look.Pixels.size() * sizeof look.Pixels[0]);

    // Monochrome rows are padded to 16 bits.
    const int stride = ((look.Width + 15) / 16) * 2;
    std::vector<unsigned char> mask(std::size_t(stride) * std::size_t(look.Height), 0);
    for (int y = 0; y < look.Height; ++y) {
        for (int x = 0; x < look.Width; ++x) {
            if (look.Pixels[std::size_t(y) * std::size_t(look.Width) + std::size_t(x)] != 0)
                continue;
            const std::size_t byte = std::size_t(y) * std::size_t(stride) + std::size_t(x / 8);
            mask[byte] |= static_cast<unsigned char>(0x80 >> (x % 8));
        }
    }
    bitmaps.Mask = CreateBitmap(look.Width, look.Height, 1, 1, mask.data());
    if (!bitmaps.Mask)
        throw Exception("Unable to create a button picture.");
}

// The button's image list holds one picture per button state (normal, hot,
// pressed, disabled, default, stylus hot); all but the disabled state show
// the normal look. The pictures are the drawing `size` pixels square or the
// next one up, as drawn; only a size above every drawing is scaled.
HIMAGELIST MakeButtonImages(TGlyphSizes drawings, int numGlyphs, int size) {
    const std::vector<TXpmImage> looks = GlyphLooksAtSize(drawings, numGlyphs, size);
    const TXpmImage& normal = looks[0];
    const TXpmImage& disabled = looks.size() > 1 ? looks[1] : looks[0];
    HIMAGELIST images = ImageList_Create(normal.Width, normal.Height, ILC_COLOR32 | ILC_MASK, 6, 0);
    if (!images)
        throw Exception("Unable to create a button picture.");
    TLookBitmaps normalBitmaps, disabledBitmaps;
    MakeLookBitmaps(normal, normalBitmaps);
    MakeLookBitmaps(disabled, disabledBitmaps);
    constexpr int DisabledState = 4;  // the fourth picture: normal, hot, pressed, disabled
    for (int state = 1; state <= 6; ++state) {
        const TLookBitmaps& bitmaps = state == DisabledState ? disabledBitmaps : normalBitmaps;
        ImageList_Add(images, bitmaps.Colour, bitmaps.Mask);
    }
    return images;
}

}  // namespace

// The button goes before its picture, so it never draws a freed one.
TBitBtn::TImpl::~TImpl() {
    if (Handle && IsWindow(Handle))
        DestroyWindow(Handle);
    if (Images)
        ImageList_Destroy(Images);
}

// The pictures follow the density: the 16-pixel drawing at 96 pixels per
// inch, the 24-pixel one at 120 and 144, the 32-pixel one at 192, and above
// that the 32-pixel one scaled up.
void TBitBtn::TImpl::ShowPicture(const TForm::TImpl& form) {
    HIMAGELIST previous = Images;
    Images = MakeButtonImages(Glyph, NumGlyphs, form.Scale(16));
    BUTTON_IMAGELIST list{};
    list.himl = Images;
    list.margin = RECT{form.Scale(4), 0, 0, 0};
    list.uAlign = BUTTON_IMAGELIST_ALIGN_LEFT;
    SendMessageW(Handle, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list));
    if (previous)
        ImageList_Destroy(previous);
}

TBitBtn::TBitBtn(TForm* owner, const TControlDesign& design) : TControl(owner), Handle(std::make_unique<TImpl>()) {
    TForm::TImpl& form = ImplOf(*owner);
    Handle->Owner = owner;
    Handle->Kind = design.Kind;
    const bool closeKind = design.Kind == bkClose;
    const std::string caption = closeKind ? std::string("&Close") : std::string(design.Caption);
    const DWORD style = (design.Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_GROUP |
                        (design.TabOrder == NoTabStop ? 0 : WS_TABSTOP);
    Handle->Handle = form.CreateControl(WC_BUTTONW, caption, style, 0, design.Left, design.Top, design.Width,
                                        design.Height, design.TabOrder, [this](int code) {
                                            if (code == BN_CLICKED)
                                                Click();
                                        });
    // Captions carry leading blanks for their place beside the picture.
    SetAccessibleName(Handle->Handle, AccessibleName(caption));
    Handle->Glyph = closeKind ? TGlyphSizes(CloseGlyphs) : design.Glyph;
    Handle->NumGlyphs = closeKind ? 2 : design.NumGlyphs;
    if (!Handle->Glyph.empty()) {
        Handle->ShowPicture(form);
        form.OnDpiChanged([impl = Handle.get(), &form] { impl->ShowPicture(form); });
    }
    if (design.Default)
        form.SetDefaultButton(Handle->Handle);
    form.AddNamed(Handle->Handle, design);
    form.AddHint(Handle->Handle, design.Hint);
}

TBitBtn::~TBitBtn() = default;

TBitBtnKind TBitBtn::Kind() const { return Handle->Kind; }

std::string TBitBtn::Caption() const { return WindowText(Handle->Handle); }

void TBitBtn::Click() {
    TForm* owner = Handle->Owner;
    const bool closeKind = Handle->Kind == bkClose;
    if (OnClick)
        Application->Dispatch(OnClick, this);
    if (closeKind)
        owner->Close();
}
