// The application object's part that is the same on every window system:
// the global Application, the forms it owns, and the rules for event
// handlers. An error that escapes a handler goes into the program's modal box
// with the title as caption and the stop icon, and the program goes on; a
// close held while the program was busy is carried out once it has returned.
// The back end (qt/Application.cpp, win32/Application.cpp) starts the window
// system, runs its message loop and shows the boxes.
#include "Application.h"

#include <algorithm>

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) {
    Application = this;
    StartWindowSystem(argc, argv);
}

TApplication::~TApplication() {
    // The forms go while the window system still runs.
    Forms.clear();
    Handle.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
    if (Forms.empty())
        SetMainWindow(*form);
    Forms.push_back(std::move(form));
}

void TApplication::Run() {
    if (!Forms.empty())
        RunMessageLoop();
}

void TApplication::ShowException(const std::exception& error) {
    ShowMessage(error.what(), ApplicationTitle, TMessageKind::Stop);
}

void TApplication::HandleException() {
    try {
        throw;
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(Exception("An unknown error occurred."));
    }
}

void TApplication::Dispatch(const TNotifyEvent& handler, TObject* sender) {
    ++DispatchDepth;
    try {
        handler(sender);
    } catch (...) {
        HandleException();
    }
    if (--DispatchDepth == 0)
        CloseHeldForms();
}

void TApplication::HoldClose(TForm* form) {
    if (std::find(HeldCloses.begin(), HeldCloses.end(), form) == HeldCloses.end())
        HeldCloses.push_back(form);
}

void TApplication::CloseHeldForms() {
    const std::vector<TForm*> held = std::move(HeldCloses);
    HeldCloses.clear();
    for (TForm* form : held)
        form->Close();
}
