// Every interface header of the class library before <windows.h>: the
// system's declarations and macros (MessageBox among them) must not clash
// with anything the interface declared. ProgramEntry.h is left out, as in
// WindowsHeadersFirst.cpp.
#include "Application.h"
#include "BackEndAccess.h"
#include "Buttons.h"
#include "Classes.h"
#include "Controls.h"
#include "Dialogs.h"
#include "Forms.h"
#include "LongWordBreaks.h"
#include "ProcessEntry.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "WindowPlace.h"
#include "XpmImage.h"

#include <windows.h>
