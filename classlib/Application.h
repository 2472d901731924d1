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

// What a message box says about its text, shown as its icon.
enum class TMessageKind {
    Plain,  // no icon
    Stop,   // an error
    Warning,
};

class TApplication : public TObject {
public:
    // Starts the window system. Without a display to show windows on, says
    // so in one line on standard error and ends the process with exit code 1.
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void Initialize();

    // Makes a form; the first one made is the main form.
    template <class TFormClass>
    void CreateForm(TFormClass*& reference) {
        auto form = std::make_unique<TFormClass>();
        reference = form.get();
        AdoptForm(std::move(form));
    }

    // Shows the main form and runs the message loop until it closes.
    void Run();

    const std::string& Title() const { return ApplicationTitle; }

    // A modal box over the whole program with text, caption, OK and the
    // icon of its kind; returns when OK is pressed.
    void ShowMessage(const std::string& text, const std::string& caption, TMessageKind kind);
    void ShowException(const std::exception& error);
    // Called inside a catch block: shows the error being handled as
    // ShowException does, one of no std::exception type as an unknown error.
    // Every place that keeps an error from unwinding through the window
    // system ends in this.
    void HandleException();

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

private:
    friend struct TBackEndAccess;

    void AdoptForm(std::unique_ptr<TForm> form);
    void CloseHeldForms();

    // The back end's part: starts the window system (making Handle) and
    // takes the program's title; takes note of the main form; shows the
    // main form and runs the message loop until it closes.
    void StartWindowSystem(int& argc, char** argv);
    void SetMainWindow(TForm& form);
    void RunMessageLoop();

    // The back end's TImpl is destroyed where it is defined.
    struct TImplDeleter {
        void operator()(TImpl* impl) const;
    };

    std::string ApplicationTitle;
    std::vector<TForm*> HeldCloses;
    int DispatchDepth = 0;
    std::unique_ptr<TImpl, TImplDeleter> Handle;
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
