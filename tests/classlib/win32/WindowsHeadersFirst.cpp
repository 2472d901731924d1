// Every interface header of the class library after <windows.h>, with none of
// the back end's settings: none may depend on what was included before it.
// ProgramEntry.h is left out on purpose: it declares the program's WinMain,
// which never meets the system's (see that header).
#include <windows.h>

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
