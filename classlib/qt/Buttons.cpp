#include "QtHandles.h"

#include "../pictures/CloseBtn.xpm"

#include <QIcon>
#include <QImage>
#include <QPixmap>

QIcon GlyphIcon(const char* const* xpm, int numGlyphs)
{
    QImage image(xpm);
    if (image.isNull() || numGlyphs < 1)
        return {};
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == transparent)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    const int width = image.width() / numGlyphs;
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(image.copy(0, 0, width, image.height())), QIcon::Normal);
    if (numGlyphs > 1)
        icon.addPixmap(QPixmap::fromImage(image.copy(width, 0, width, image.height())), QIcon::Disabled);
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
    : QPushButton(owner->Impl().ClientArea()), Button(button), Owner(owner), ButtonKind(design.Kind)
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
    owner->Impl().AddControl(this, design.TabOrder, {this});
    if (design.Default)
        owner->Impl().SetDefaultButton(this);
}

void TBitBtn::TImpl::Pressed()
{
    if (Button.OnClick)
        Application->Dispatch(Button.OnClick, &Button);
    if (ButtonKind == bkClose)
        Owner->Close();
}
