// The form's window procedure: hands each message to the job it belongs to,
// and keeps every error from unwinding through the window system.
#include "Win32Handles.h"

LRESULT CALLBACK TForm::TImpl::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* creating = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating->lpCreateParams));
    }
    auto* form = reinterpret_cast<TForm::TImpl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form || !form->Handle)
        return DefDlgProcW(window, message, wParam, lParam);
    // No error may unwind through the window system.
    try {
        return form->Message(message, wParam, lParam);
    } catch (...) {
        Application->HandleException();
    }
    return 0;
}

LRESULT TForm::TImpl::Message(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // Esc reaches the dialog manager as Cancel, and does nothing here.
        if (id == IDCANCEL || id == IDOK)
            return 0;
        const auto handler = CommandHandlers.find(id);
        if (handler != CommandHandlers.end() && lParam != 0) {
            // Copy: the handler may close the form and free this table.
            const std::function<void(int)> call = handler->second;
            call(HIWORD(wParam));
            return 0;
        }
        break;
    }
    case WM_CLOSE:
        // The dialog manager would turn this into Cancel; a form closes.
        // Under a modal box or dialog it closes once that has ended.
        if (!IsWindowEnabled(Handle)) {
            CloseWhenEnabled = true;
            return 0;
        }
        Close();
        return 0;
    case WM_ENABLE:
        if (wParam && CloseWhenEnabled) {
            CloseWhenEnabled = false;
            PostMessageW(Handle, WM_CLOSE, 0, 0);
        }
        break;
    case WM_DESTROY:
        if (Application && ImplOf(*Application).MainWindow == Handle)
            PostQuitMessage(0);
        break;
    case WM_NCDESTROY: {
        HWND window = Handle;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        Handle = nullptr;
        return DefDlgProcW(window, message, wParam, lParam);
    }
    case WM_SIZE: UpdateScrollBars(); break;
    case WM_HSCROLL:
        if (lParam == 0) {
            Scroll(SB_HORZ, LOWORD(wParam));
            return 0;
        }
        break;
    case WM_VSCROLL:
        if (lParam == 0) {
            Scroll(SB_VERT, LOWORD(wParam));
            return 0;
        }
        break;
    case WM_DROPFILES: DropFiles(reinterpret_cast<HDROP>(wParam)); return 0;
    case FocusMovedMessage:
        ShowDefaultFrame();
        if (HWND focus = GetFocus(); focus && IsChild(Handle, focus))
            ScrollIntoView(focus);
        return 0;
    case WM_MOUSEWHEEL:
        // Shift turns the wheel sideways.
        Wheel(GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT ? SB_HORZ : SB_VERT, GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    case WM_MOUSEHWHEEL:
        // Tilting right scrolls right.
        Wheel(SB_HORZ, -GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    case WM_DPICHANGED: {
        ApplyDpi(HIWORD(wParam));
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(Handle, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    default: break;
    }
    return DefDlgProcW(Handle, message, wParam, lParam);
}
