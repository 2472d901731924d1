// The program entry: creates the main window and runs until it closes. An
// error while the window is being made is shown in the error box; the
// program then ends normally.
#include "MainForm.h"
#include "ProgramEntry.h"

int WinMain() {
    try {
        Application->Initialize();
        Application->CreateForm(TopForm);
        Application->Run();
    } catch (const std::exception& exception) {
        Application->ShowException(exception);
    }
    return 0;
}
