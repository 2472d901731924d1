// Ctrl+C in a message box copies its caption and text, framed by rules as
// message boxes on Windows copy them.
#pragma once

class QMessageBox;
class QString;

// text is the box's text as given, without the marks that fitting it added.
void CopyOnCtrlC(QMessageBox& box, const QString& text);
