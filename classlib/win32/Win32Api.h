// The Win32 API as the back end uses it: Unicode calls throughout. Included
// first in every source of the back end, so that the interface's own names
// (MB_OK, MessageBox) meet the platform's definitions in a known order.
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif

// The program's entry is WinMain() without arguments (the compiler gives that
// name C linkage); the system's four-argument declaration of the same name is
// kept out of the way.
#define WinMain AltrovaSystemWinMain
#include <windows.h>
#undef WinMain

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

// The application object's MessageBox is a member of our own, not the
// platform's MessageBoxA/W switch.
#undef MessageBox
