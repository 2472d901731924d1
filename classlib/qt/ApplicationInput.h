// Where the user's input goes besides Qt's own way (ApplicationInput.cpp,
// with the application's event filter): let go while the program is busy,
// files dragged over a control to its form, keys to the form's keyboard
// rules, and the keyboard back to a modal box.
#pragma once

class QWindow;

// Called when the window with the keyboard changes: gives the keyboard back
// to the modal box or dialog when a window it blocks took it.
void GiveTheKeyboardBackToTheModal(QWindow* focus);
