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

#include <exception>
#include <memory>
#include <string>
#include <vector>

// Message box options: OK and at most one icon. The values are those of the
// Windows API, so a back end that also sees the platform's own definitions
// gets the same numbers.
#ifndef MB_OK
inline constexpr unsigned MB_OK = 0x00;
inline constexpr unsigned MB_ICONSTOP = 0x10;
inline constexpr unsigned MB_ICONWARNING = 0x30;
#endif

class TApplication : public TObject {
public:
    // Starts the window system. Without a display to show windows on, says
    // so in one line on standard error and ends the process with exit code 1.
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

    const std::string& Title() const { return ApplicationTitle; }

    // A modal box over the whole program with text, caption, OK and the
    // icon the flags name; returns when OK is pressed.
    void MessageBox(const std::string& text, const std::string& caption, unsigned flags);
    void ShowException(const std::exception& error);

    // Calls an event handler, catching whatever error escapes it. When the
    // outermost handler has returned, the forms whose close was held while
    // it ran are closed.
    void Dispatch(const TNotifyEvent& handler, TObject* sender);

    // A close of a form asked for (by the user, through the window system)
    // while a TBusyCursor lives is not carried out then: the back end hands
    // it here, and the form closes once the running handler has returned,
    // its message boxes answered.
    void HoldClose(TForm* form);

    struct TImpl;
    TImpl& Impl() const { return *Handle; }

private:
    void AdoptForm(std::unique_ptr<TForm> form);

    void CloseHeldForms();

    std::string ApplicationTitle;
    std::vector<TForm*> HeldCloses;
    int DispatchDepth = 0;
    std::unique_ptr<TImpl> Handle;
    std::vector<std::unique_ptr<TForm>> Forms;  // the first one is the main form
};

extern TApplication* Application;

// Shows the busy cursor over the whole program while it lives; the program
// is busy meanwhile (see HoldClose). Keys and clicks given while it is busy
// are let go when it ends, as the window did not respond to them.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// The program entry the program defines; the back end's process entry
// makes the application object and calls it.
int WinMain();
