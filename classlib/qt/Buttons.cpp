/*
 * Builds the push button over QPushButton and turns XPM pictures into button icons. The
 * constructor places the widget in the owner form's client area, registers it with the form for
 * layout and tab order, and connects Qt's clicked signal to Pressed. Mouse clicks, Click and the
 * form's keyboard handling all reach that signal, so the OnClick handler and the closing of the
 * form are dealt with in one place.
 */
#include "QtHandles.h"

#include "XpmImage.h"

#include "../pictures/CloseBtn.xpm"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cstdint>

namespace {

// One look as a Qt image; the reader's pixels are Qt's ARGB32 values.
QImage LookImage(const TXpmImage& look)
{
    QImage image(look.Width, look.Height, QImage::Format_ARGB32);
    for (int y = 0; y < look.Height; ++y) {
        // Source rows are packed without padding: row 2 of a 16-pixel-wide look starts at pixel
        // 32.
        const std::uint32_t* row = look.Pixels.data() + std::size_t(y) * std::size_t(look.Width);
        std::copy(row, row + look.Width, reinterpret_cast<QRgb*>(image.scanLine(y)));
    }
    return image;
}

}  // namespace

// Read by the library's own XPM reader, as on Windows, so that a picture
// shows the same pixels on every system.
QIcon GlyphIcon(const char* const* xpm, int numGlyphs)
{
    const std::vector<TXpmImage> looks = SplitGlyphLooks(ReadXpm(xpm), numGlyphs);
    QIcon icon;
    // The first look is required, the second optional; without it Qt derives the disabled picture
    // from the normal one.
    icon.addPixmap(QPixmap::fromImage(LookImage(looks[0])), QIcon::Normal);
    if (looks.size() > 1)
        icon.addPixmap(QPixmap::fromImage(LookImage(looks[1])), QIcon::Disabled);
    return icon;
}

TBitBtn::TBitBtn(TForm* owner, const TControlDesign& design)
    : TControl(owner), Handle(std::make_unique<TImpl>(*this, owner, design))
{
}

TBitBtn::~TBitBtn() = default;

TBitBtnKind TBitBtn::Kind() const
{
    return Handle->ButtonKind;
}

std::string TBitBtn::Caption() const
{
    return ToStdString(Handle->text());
}

void TBitBtn::Click()
{
    Handle->click();
}

TBitBtn::TImpl::TImpl(TBitBtn& button, TForm* owner, const TControlDesign& design)
    : QPushButton(ImplOf(*owner).ClientArea()), Button(button), Owner(owner), ButtonKind(design.Kind)
{
    setGeometry(design.Left, design.Top, design.Width, design.Height);
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    if (ButtonKind == bkClose) {
        setText(QStringLiteral("&Close"));
        setIcon(GlyphIcon(CloseGlyph, 2));
    } else {
        setText(ToQString(design.Caption));
        if (design.Glyph)
            setIcon(GlyphIcon(design.Glyph, design.NumGlyphs));
    }
    setIconSize(QSize(16, 16));
    if (!design.Hint.empty())
        setToolTip(ToQString(design.Hint));
    connect(this, &QPushButton::clicked, this, [this] { Pressed(); });
    ImplOf(*owner).AddControl(this, design.TabOrder, {this});
    if (design.Default)
        ImplOf(*owner).SetDefaultButton(this);
}

void TBitBtn::TImpl::Pressed()
{
    // The handler runs before the form is asked to close, so it still finds the window open.
    if (Button.OnClick)
        Application->Dispatch(Button.OnClick, &Button);
    if (ButtonKind == bkClose)
        Owner->Close();
}
