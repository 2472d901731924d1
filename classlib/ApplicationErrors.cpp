// The application object's rules for event handlers, the same on every
// window system: an error that escapes one goes into the program's modal box
// with the title as caption and the stop icon, and the program goes on; a
// close held while the program was busy is carried out once it has returned.
#include "Application.h"
#include "SysUtils.h"

#include <algorithm>

void TApplication::ShowException(const std::exception& error)
{
    MessageBox(error.what(), ApplicationTitle, MB_OK | MB_ICONSTOP);
}

void TApplication::Dispatch(const TNotifyEvent& handler, TObject* sender)
{
    ++DispatchDepth;
    try {
        handler(sender);
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(Exception("An unknown error occurred."));
    }
    if (--DispatchDepth == 0)
        CloseHeldForms();
}

void TApplication::HoldClose(TForm* form)
{
    if (std::find(HeldCloses.begin(), HeldCloses.end(), form) == HeldCloses.end())
        HeldCloses.push_back(form);
}

void TApplication::CloseHeldForms()
{
    const std::vector<TForm*> held = std::move(HeldCloses);
    HeldCloses.clear();
    for (TForm* form : held)
        form->Close();
}
