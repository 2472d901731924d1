#include "QtHandles.h"

#include "XpmImage.h"

#include "../pictures/CloseGlyphs.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <cstdint>

namespace {

// One look as a Qt image; the reader's pixels are Qt's ARGB32 values.
QImage LookImage(const TXpmImage& look) {
    QImage image(look.Width, look.Height, QImage::Format_ARGB32);
    for (int y = 0; y < look.Height; ++y) {
        const std::uint32_t* row = look.Pixels.data() + std::size_t(y) * std::size_t(look.Width);
        std::copy(row, row + look.Width, reinterpret_cast<QRgb*>(image.scanLine(y)));
    }
    return image;
}

}  // namespace

// Read by the library's own XPM reader, as on Windows, so that a picture
// shows the same pixels on every system. Every drawing goes into the icon at
// its own size in pixels, at a device pixel ratio of 1: asked for the
// button's 16 x 16 at a ratio of 1.5 or 2, the icon takes the smallest
// drawing of at least 24 or 32 pixels and gives it the ratio that draws it
// in 16 x 16 of the layout's units.
QIcon GlyphIcon(TGlyphSizes drawings, int numGlyphs) {
    QIcon icon;
    for (const char* const* xpm : drawings) {
        const std::vector<TXpmImage> looks = SplitGlyphLooks(ReadXpm(xpm), numGlyphs);
        icon.addPixmap(QPixmap::fromImage(LookImage(looks[0])), QIcon::Normal);
        if (looks.size() > 1)
            icon.addPixmap(QPixmap::fromImage(LookImage(looks[1])), QIcon::Disabled);
    }
    return icon;
}

TBitBtn::TBitBtn(TForm* owner, const TControlDesign& design)
    : TControl(owner),
      Handle(std::make_unique<TImpl>(*this, owner, design)) {}

TBitBtn::~TBitBtn() = default;

TBitBtnKind TBitBtn::Kind() const { return Handle->ButtonKind; }

std::string TBitBtn::Caption() const { return ToStdString(Handle->text()); }

void TBitBtn::Click() { Handle->click(); }

TBitBtn::TImpl::TImpl(TBitBtn& button, TForm* owner, const TControlDesign& design)
    : QPushButton(ImplOf(*owner).ClientArea()),
      Button(button),
      Owner(owner),
      ButtonKind(design.Kind) {
    setGeometry(design.Left, design.Top, design.Width, design.Height);
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    if (ButtonKind == bkClose) {
        setText(QStringLiteral("&Close"));
        setIcon(GlyphIcon(CloseGlyphs, 2));
    } else {
        setText(ToQString(design.Caption));
        if (!design.Glyph.empty())
            setIcon(GlyphIcon(design.Glyph, design.NumGlyphs));
    }
    setIconSize(QSize(16, 16));
    // Captions carry leading blanks for their place beside the picture.
    setAccessibleName(AccessibleName(text()));
    if (!design.Hint.empty()) {
        setToolTip(ToQString(design.Hint));
        setAccessibleDescription(ToQString(design.Hint));
    }
    connect(this, &QPushButton::clicked, this, [this] { Pressed(); });
    ImplOf(*owner).AddControl(this, design, {this});
    if (design.Default)
        ImplOf(*owner).SetDefaultButton(this);
}

void TBitBtn::TImpl::paintEvent(QPaintEvent*) {
    // The style draws the default button with the outline it gives the
    // focused one, and a frame drawn around it would hide that outline. So
    // the button that Enter would press gets a heavy dark frame, and the
    // focus a dotted rectangle inside: each can be told from the other.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.features &= ~QStyleOptionButton::DefaultButton;
    painter.drawControl(QStyle::CE_PushButton, option);
    if (isDefault()) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange))
        DrawFocusRectangle(painter, rect().adjusted(4, 4, -4, -4), palette());
}

void TBitBtn::TImpl::Pressed() {
    if (Button.OnClick)
        Application->Dispatch(Button.OnClick, &Button);
    if (ButtonKind == bkClose)
        Owner->Close();
}
