// The application object's rule for errors that escape an event handler,
// the same on every window system: the message goes into the program's modal
// box with the title as caption and the stop icon, and the program goes on.
#include "Application.h"
#include "SysUtils.h"

void TApplication::ShowException(const std::exception& error)
{
    MessageBox(error.what(), ApplicationTitle, MB_OK | MB_ICONSTOP);
}

void TApplication::Dispatch(const TNotifyEvent& handler, TObject* sender)
{
    try {
        handler(sender);
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(Exception("An unknown error occurred."));
    }
}
