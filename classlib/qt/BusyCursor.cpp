// The busy cursor over the whole program while a TBusyCursor lives, and what
// becomes of the input given meanwhile.
#include "QtHandles.h"

TBusyCursor::TBusyCursor() {
    ++ImplOf(*Application).BusyDepth;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TBusyCursor::~TBusyCursor() {
    // A close asked for during the busy time still waits in the window
    // system's queue; it is taken now, while the program is busy, so that it
    // is held rather than dropped by the modal box that comes next. The keys
    // and clicks given meanwhile are let go, as the box would drop them.
    TApplication::TImpl& application = ImplOf(*Application);
    application.DroppingInput = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    application.DroppingInput = false;
    --application.BusyDepth;
    QApplication::restoreOverrideCursor();
}
