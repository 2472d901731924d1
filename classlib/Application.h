// The application object: starts the window system, creates the forms, runs
// the message loop until the main form closes, and shows the program's modal
// message boxes. Its title is the executable's name.
//
// An error that escapes an event handler is caught here: a modal box shows
// its message with the title as caption, the stop icon and OK; the handler is
// abandoned and the program goes on.
#pragma once

#include "Classes.h"
#include "Forms.h"

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

// Message box options: one button set and at most one icon.
enum TMessageBoxFlags : unsigned {
    MB_OK = 0x00,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};
inline constexpr int IDOK = 1;

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void Initialize();

    // Makes a form; the first one made is the main form.
    template <class TFormClass>
    void CreateForm(TFormClass*& reference)
    {
        auto form = std::make_unique<TFormClass>();
        reference = form.get();
        AdoptForm(std::move(form));
    }

    // Shows the main form and runs the message loop until it closes.
    void Run();

    TForm* MainForm() const { return Main; }
    const std::string& Title() const { return ApplicationTitle; }

    // A modal box over the whole program with text, caption, OK and an icon.
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags);
    void ShowException(const std::exception& error);

    // Calls an event handler, catching whatever error escapes it.
    void Dispatch(const TNotifyEvent& handler, TObject* sender);

    // The window that a modal box or dialog is shown over, and the call that
    // makes it active again once the box has closed (nothing else gives the
    // focus back when no window manager runs).
    QWidget* ModalParent() const;
    void ReactivateAfterModal(QWidget* parent) const;

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AdoptForm(std::unique_ptr<TForm> form);

    std::vector<std::unique_ptr<TForm>> Forms;
    TForm* Main = nullptr;
    std::string ApplicationTitle;
};

extern TApplication* Application;

// Shows the busy cursor over the whole program while it lives.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// The program entry the program defines; the library's main() calls it.
int WinMain();
