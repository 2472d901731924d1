// The form's window: a window of the form's own dialog-class window class,
// made at the design's place in the form's font, "MS Sans Serif" at the
// form's density.
#include "Win32Handles.h"

#include "WideText.h"

namespace {

constexpr wchar_t FormClassName[] = L"TAltrovaForm";

// The form's font: "MS Sans Serif" at 8 points, an 11-pixel character height
// at 96 pixels per inch.
HFONT CreateFormFont(int dpi) {
    return CreateFontW(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                       L"MS Sans Serif");
}

int CharacterCellHeight(HWND window, HFONT font) {
    HDC context = GetDC(window);
    HGDIOBJ previous = SelectObject(context, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(context, &metrics);
    SelectObject(context, previous);
    ReleaseDC(window, context);
    return metrics.tmHeight > 0 ? metrics.tmHeight : 13;
}

// A dialog-class window: its class reserves the dialog manager's extra bytes,
// so DefDlgProc can keep the focus, the default button and the keyboard
// interface for it.
void RegisterFormClass(HINSTANCE instance, WNDPROC windowProc) {
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = windowProc;
    windowClass.cbWndExtra = DLGWINDOWEXTRA;
    windowClass.hInstance = instance;
    windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                      GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    windowClass.hIconSm =
        static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                      GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = FormClassName;
    RegisterClassExW(&windowClass);
    registered = true;
}

}  // namespace

TForm::TImpl::TImpl(TForm& form, const TFormDesign& design) : Form(form) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterFormClass(instance, WindowProc);
    Dpi = SystemDpi();
    TScreenRect place = FittedPlace(design, Dpi);
    Handle =
        CreateWindowExW(WS_EX_CONTROLPARENT, FormClassName, WideFromUtf8(design.Caption).c_str(), WS_OVERLAPPEDWINDOW,
                        place.Left, place.Top, place.Width, place.Height, nullptr, nullptr, instance, this);
    if (!Handle)
        throw Exception("Unable to create the window.");
    // The monitor the window landed on may have a density of its own.
    if (const int dpi = WindowDpi(Handle); dpi != Dpi) {
        Dpi = dpi;
        place = FittedPlace(design, Dpi);
        SetWindowPos(Handle, nullptr, place.Left, place.Top, place.Width, place.Height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    UseFont();
}

TForm::TImpl::~TImpl() {
    if (Handle && IsWindow(Handle)) {
        SetWindowLongPtrW(Handle, GWLP_USERDATA, 0);
        DestroyWindow(Handle);
    }
    if (Font)
        DeleteObject(Font);
}

// Makes the form's font for its density and gives it to the form and to
// every control; the font it had goes once nothing uses it.
void TForm::TImpl::UseFont() {
    HFONT previous = Font;
    Font = CreateFormFont(Dpi);
    FontHeight = CharacterCellHeight(Handle, Font);
    SendMessageW(Handle, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
    for (const TChild& child : Children)
        SendMessageW(child.Handle, WM_SETFONT, reinterpret_cast<WPARAM>(Font), TRUE);
    if (previous)
        DeleteObject(previous);
}
