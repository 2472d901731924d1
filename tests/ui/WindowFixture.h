// A fresh main window for each test, shown and active on the offscreen
// platform with the focus where the program puts it.
#pragma once

#include "MainForm.h"
#include "ModalAnswer.h"
#include "QtHandles.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

// Rectangles in failure messages as left, top, width x height.
inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height();
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { Form = MakeForm(); }
    void TearDown() override {
        TopForm = nullptr;
        Form.reset();
    }

    static std::unique_ptr<TTopForm> MakeForm() {
        auto form = std::make_unique<TTopForm>();
        TopForm = form.get();
        QWidget* window = QtWidget(form.get());
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return form;
    }

    // Puts the keyboard focus on a control and brings the window back to
    // the front, as a user's click would.
    void Focus(QWidget* control) {
        QtWidget(Form.get())->activateWindow();
        control->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }
    template <class TControlClass>
    requires(!std::is_base_of_v<QWidget, TControlClass>) void Focus(TControlClass* control) {
        Focus(QtWidget(control));
    }

    std::unique_ptr<TTopForm> Form;
};

// What a message box showed before it was answered with OK.
struct TShownBox {
    bool Shown = false;
    QString Text;
    QString Caption;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    Qt::WindowModality Modality = Qt::NonModal;
    int ButtonCount = 0;
};

inline std::unique_ptr<TModalAnswer> AnswerMessageBox(TShownBox& shown) {
    return std::make_unique<TModalAnswer>(IsA<QMessageBox>, [&shown](QWidget* widget) {
        auto* box = static_cast<QMessageBox*>(widget);
        shown.Shown = true;
        // The box may mark where a long word can break with zero-width
        // spaces; the text is what remains.
        shown.Text = box->text().remove(QChar(0x200B));
        shown.Caption = box->windowTitle();
        shown.Icon = box->icon();
        shown.Modality = box->windowModality();
        shown.ButtonCount = int(box->buttons().size());
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->close();
    });
}
