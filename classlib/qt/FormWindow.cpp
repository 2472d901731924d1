// The form's window: a widget whose client area scrolls inside it when the
// window is smaller than the controls, in the form's font.
#include "QtHandles.h"

#include <QApplication>
#include <QScrollArea>
#include <QVBoxLayout>

TForm::TImpl::TImpl(TForm& form, const TFormDesign& design) : Form(form) {
    setWindowTitle(ToQString(design.Caption));
    setFont(FormFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    Scroller = new QScrollArea(this);
    Scroller->setFrameShape(QFrame::NoFrame);
    Scroller->setFocusPolicy(Qt::NoFocus);
    Scroller->setWidgetResizable(true);
    Scroller->setBackgroundRole(QPalette::Button);
    Client = new QWidget;
    Client->setBackgroundRole(QPalette::Button);
    Client->setAutoFillBackground(true);
    Scroller->setWidget(Client);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Scroller);

    // The outer size includes the frame; until a window manager reports its
    // frame, the whole size goes to the client area.
    OuterSize = QSize(design.Width, design.Height);
    DesignPlace = QPoint(design.Left, design.Top);
    resize(OuterSize);

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == this)
            ShowDefaultFrame(now);
    });
}

TForm::TImpl::~TImpl() = default;

QFont TForm::TImpl::FormFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}
