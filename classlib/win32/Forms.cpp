#include "Win32Handles.h"

#include "WideText.h"

#include "WindowPlace.h"

#include <algorithm>
#include <exception>

namespace {

constexpr wchar_t FormClassName[] = L"TAltrovaForm";

// Sent to the form after one of its controls took the focus, in whatever way.
constexpr UINT WM_FOCUSMOVED = WM_APP + 1;
constexpr UINT_PTR FocusWatchId = 2;

// Where long hints wrap, in design pixels.
constexpr int HintWidth = 400;

// How far one step of a scroll bar's arrow, or one wheel line, scrolls, in
// design pixels.
constexpr int LineStep = 8;

// The dialog manager moves the default frame when the keyboard moves the
// focus; a click that focuses a control moves it through this watch.
LRESULT CALLBACK FocusWatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR form)
{
    if (message == WM_SETFOCUS)
        PostMessageW(reinterpret_cast<HWND>(form), WM_FOCUSMOVED, 0, 0);
    else if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, FocusWatchProc, FocusWatchId);
    return DefSubclassProc(window, message, wParam, lParam);
}

bool IsPushButton(HWND window)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    const LONG type = GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK;
    return lstrcmpiW(name, WC_BUTTONW) == 0 && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// The form's font: "MS Sans Serif" at 8 points, an 11-pixel character height
// at 96 pixels per inch.
HFONT CreateFormFont(int dpi)
{
    return CreateFontW(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                       L"MS Sans Serif");
}

}  // namespace

// Pixels per inch of the screen as a whole: what a form starts from before
// it knows its monitor.
int SystemDpi()
{
    using TGetDpiForSystem = UINT(WINAPI*)();
    static const auto getDpiForSystem = SystemCall<TGetDpiForSystem>(L"user32.dll", "GetDpiForSystem");
    if (getDpiForSystem) {
        if (const UINT dpi = getDpiForSystem())
            return static_cast<int>(dpi);
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

// Pixels per inch of the monitor a window is on.
int WindowDpi(HWND window)
{
    using TGetDpiForWindow = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = SystemCall<TGetDpiForWindow>(L"user32.dll", "GetDpiForWindow");
    if (getDpiForWindow) {
        if (const UINT dpi = getDpiForWindow(window))
            return static_cast<int>(dpi);
    }
    return SystemDpi();
}

namespace {

int CharacterCellHeight(HWND window, HFONT font)
{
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
void RegisterFormClass(HINSTANCE instance, WNDPROC windowProc)
{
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
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = FormClassName;
    RegisterClassExW(&windowClass);
    registered = true;
}

// The design's place, moved just enough to fit the available area (the screen
// without the task bar) of the monitor it lies on, or is nearest to.
// Place and size scale with the density, as round(x * dpi / 96).
TScreenRect FittedPlace(const TFormDesign& design, int dpi)
{
    const TScreenRect wanted{MulDiv(design.Left, dpi, 96), MulDiv(design.Top, dpi, 96),
                             MulDiv(design.Width, dpi, 96), MulDiv(design.Height, dpi, 96)};
    const RECT rect{wanted.Left, wanted.Top, wanted.Left + wanted.Width, wanted.Top + wanted.Height};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor))
        return wanted;
    const RECT& work = monitor.rcWork;
    return FitIntoArea(wanted, {work.left, work.top, work.right - work.left, work.bottom - work.top});
}

}  // namespace

std::string WindowText(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return Utf8FromWide(text);
}

TForm::TImpl::TImpl(TForm& form, const TFormDesign& design) : Form(form)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterFormClass(instance, WindowProc);
    Dpi = SystemDpi();
    TScreenRect place = FittedPlace(design, Dpi);
    Handle = CreateWindowExW(WS_EX_CONTROLPARENT, FormClassName, WideFromUtf8(design.Caption).c_str(),
                             WS_OVERLAPPEDWINDOW, place.Left, place.Top, place.Width, place.Height, nullptr,
                             nullptr, instance, this);
    if (!Handle)
        throw Exception("Unable to create the window.");
    // The monitor the window landed on may have a density of its own.
    if (const int dpi = WindowDpi(Handle); dpi != Dpi) {
        Dpi = dpi;
        place = FittedPlace(design, Dpi);
        SetWindowPos(Handle, nullptr, place.Left, place.Top, place.Width, place.Height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    UseFont();
}

// Makes the form's font for its density and gives it to the form and to
// every control; the font it had goes once nothing uses it.
void TForm::TImpl::UseFont()
{
    HFONT previous = Font;
    Font = CreateFormFont(Dpi);
    FontHeight = CharacterCellHeight(Handle, Font);
    SendMessageW(Handle, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
    for (const TChild& child : Children)
        SendMessageW(child.Handle, WM_SETFONT, reinterpret_cast<WPARAM>(Font), TRUE);
    if (previous)
        DeleteObject(previous);
}

// A control's rectangle in the client area at the form's density, before
// scrolling.
RECT TForm::TImpl::PlaceOf(const TChild& child) const
{
    const int left = Scale(child.Design.left), top = Scale(child.Design.top);
    // Sizes scale on their own, like places: round(width * dpi / 96).
    RECT place{left, top, left + Scale(child.Design.right - child.Design.left),
               top + Scale(child.Design.bottom - child.Design.top)};
    if (child.FitsText) {
        const std::wstring text = WideFromUtf8(WindowText(child.Handle));
        HDC context = GetDC(child.Handle);
        HGDIOBJ previous = SelectObject(context, Font);
        RECT extent{0, 0, 0, 0};
        DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &extent,
                  DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
        SelectObject(context, previous);
        ReleaseDC(child.Handle, context);
        place.right = left + extent.right;
        place.bottom = top + std::max(static_cast<int>(extent.bottom), FontHeight);
    }
    return place;
}

// Puts every control at its place for the form's density and the scroll
// position, and takes the extent the client area scrolls over.
void TForm::TImpl::Relayout()
{
    ExtentWidth = ExtentHeight = 0;
    for (const TChild& child : Children) {
        const RECT place = PlaceOf(child);
        SetWindowPos(child.Handle, nullptr, place.left - ScrollX, place.top - ScrollY, place.right - place.left,
                     place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
        ExtentWidth = std::max(ExtentWidth, static_cast<int>(place.right));
        ExtentHeight = std::max(ExtentHeight, static_cast<int>(place.bottom));
    }
}

// The form moved to a monitor of another density (or the density changed):
// font, layout, pictures and hint width follow it.
void TForm::TImpl::ApplyDpi(int dpi)
{
    if (dpi <= 0 || dpi == Dpi)
        return;
    ScrollX = MulDiv(ScrollX, dpi, Dpi);
    ScrollY = MulDiv(ScrollY, dpi, Dpi);
    Dpi = dpi;
    UseFont();
    Relayout();
    if (Tooltips)
        SendMessageW(Tooltips, TTM_SETMAXTIPWIDTH, 0, Scale(HintWidth));
    for (const std::function<void()>& handler : DpiHandlers)
        handler();
    UpdateScrollBars();
    InvalidateRect(Handle, nullptr, TRUE);
}

void TForm::TImpl::OnDpiChanged(std::function<void()> handler)
{
    DpiHandlers.push_back(std::move(handler));
}

TForm::TImpl::~TImpl()
{
    if (Handle && IsWindow(Handle)) {
        SetWindowLongPtrW(Handle, GWLP_USERDATA, 0);
        DestroyWindow(Handle);
    }
    if (Font)
        DeleteObject(Font);
}

HWND TForm::TImpl::CreateControl(const wchar_t* windowClass, const std::string& text, DWORD style,
                                 DWORD extendedStyle, int left, int top, int width, int height, int tabOrder,
                                 std::function<void(int code)> onCommand, bool fitsText)
{
    const int id = NextControlId++;
    HWND control = CreateWindowExW(extendedStyle, windowClass, WideFromUtf8(text).c_str(),
                                   style | WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, Handle,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                   nullptr);
    if (!control)
        throw Exception("Unable to create a control.");
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
    if (tabOrder != NoTabStop)
        SetWindowSubclass(control, FocusWatchProc, FocusWatchId, reinterpret_cast<DWORD_PTR>(Handle));
    const TChild child{control, tabOrder, static_cast<int>(Children.size()),
                       RECT{left, top, left + width, top + height}, fitsText};
    Children.push_back(child);
    if (onCommand)
        CommandHandlers[id] = std::move(onCommand);
    const RECT place = PlaceOf(child);
    SetWindowPos(control, nullptr, place.left - ScrollX, place.top - ScrollY, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ExtentWidth = std::max(ExtentWidth, static_cast<int>(place.right));
    ExtentHeight = std::max(ExtentHeight, static_cast<int>(place.bottom));
    return control;
}

void TForm::TImpl::AddHint(HWND control, std::string_view hint)
{
    if (hint.empty())
        return;
    if (!Tooltips) {
        Tooltips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        // Long hints wrap instead of running across the screen.
        SendMessageW(Tooltips, TTM_SETMAXTIPWIDTH, 0, Scale(HintWidth));
    }
    HintTexts.push_back(WideFromUtf8(hint));
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = Handle;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = HintTexts.back().data();
    SendMessageW(Tooltips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TForm::TImpl::SetDefaultButton(HWND button)
{
    SendMessageW(Handle, DM_SETDEFID, static_cast<WPARAM>(GetDlgCtrlID(button)), 0);
}

void TForm::TImpl::Show()
{
    // Tab stops first, in tab order; then the rest in the order they were made.
    std::vector<TChild> order = Children;
    std::stable_sort(order.begin(), order.end(), [](const TChild& a, const TChild& b) {
        const bool aStops = a.TabOrder != NoTabStop, bStops = b.TabOrder != NoTabStop;
        if (aStops != bStops)
            return aStops;
        return aStops && a.TabOrder < b.TabOrder;
    });
    HWND previous = HWND_TOP;
    for (const TChild& child : order) {
        SetWindowPos(child.Handle, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = child.Handle;
    }
    UpdateScrollBars();
    ShowWindow(Handle, SW_SHOWNORMAL);
    SetForegroundWindow(Handle);
    if (HWND first = GetNextDlgTabItem(Handle, nullptr, FALSE))
        SendMessageW(Handle, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    UpdateWindow(Handle);
}

// The focused push button shows the heavy default frame; with the focus in
// any other control the default button shows it.
void TForm::TImpl::ShowDefaultFrame()
{
    HWND focus = GetFocus();
    if (!focus || !IsChild(Handle, focus))
        return;
    HWND target = focus;
    if (!IsPushButton(focus)) {
        const LRESULT defaultId = SendMessageW(Handle, DM_GETDEFID, 0, 0);
        target = HIWORD(defaultId) == DC_HASDEFID ? GetDlgItem(Handle, LOWORD(defaultId)) : nullptr;
    }
    for (const TChild& child : Children) {
        if (!IsPushButton(child.Handle))
            continue;
        const LONG wanted = child.Handle == target ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if ((GetWindowLongW(child.Handle, GWL_STYLE) & BS_TYPEMASK) != wanted)
            SendMessageW(child.Handle, BM_SETSTYLE, static_cast<WPARAM>(wanted), TRUE);
    }
}

void TForm::TImpl::Close()
{
    if (Handle && IsWindow(Handle))
        DestroyWindow(Handle);
}

// The client area scrolls over the extent of the controls when the window
// is smaller than they are.
void TForm::TImpl::UpdateScrollBars()
{
    for (int pass = 0; pass < 2; ++pass) {  // a bar that appears narrows the other side
        RECT client{};
        GetClientRect(Handle, &client);
        SCROLLINFO horizontal{sizeof horizontal, SIF_RANGE | SIF_PAGE, 0, ExtentWidth - 1,
                              static_cast<UINT>(client.right), 0, 0};
        SCROLLINFO vertical{sizeof vertical, SIF_RANGE | SIF_PAGE, 0, ExtentHeight - 1,
                            static_cast<UINT>(client.bottom), 0, 0};
        SetScrollInfo(Handle, SB_HORZ, &horizontal, TRUE);
        SetScrollInfo(Handle, SB_VERT, &vertical, TRUE);
    }
    RECT client{};
    GetClientRect(Handle, &client);
    ScrollTo(std::clamp(ScrollX, 0, std::max(0, ExtentWidth - static_cast<int>(client.right))),
             std::clamp(ScrollY, 0, std::max(0, ExtentHeight - static_cast<int>(client.bottom))));
}

void TForm::TImpl::ScrollTo(int x, int y)
{
    if (x == ScrollX && y == ScrollY)
        return;
    const int dx = ScrollX - x, dy = ScrollY - y;
    ScrollX = x;
    ScrollY = y;
    ScrollWindowEx(Handle, dx, dy, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    SetScrollPos(Handle, SB_HORZ, ScrollX, TRUE);
    SetScrollPos(Handle, SB_VERT, ScrollY, TRUE);
}

void TForm::TImpl::Scroll(int bar, int request)
{
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(Handle, bar, &info);
    int position = info.nPos;
    const int page = static_cast<int>(info.nPage);
    switch (request) {
    case SB_LINEUP: position -= Scale(LineStep); break;
    case SB_LINEDOWN: position += Scale(LineStep); break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    case SB_TOP: position = info.nMin; break;
    case SB_BOTTOM: position = info.nMax; break;
    default: return;
    }
    position = std::clamp(position, 0, std::max(0, info.nMax + 1 - page));
    if (bar == SB_HORZ)
        ScrollTo(position, ScrollY);
    else
        ScrollTo(ScrollX, position);
}

// Scrolls the client area just enough that the whole control shows, or its
// top left part where it is larger than the client area.
void TForm::TImpl::ScrollIntoView(HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, Handle, reinterpret_cast<POINT*>(&rect), 2);
    RECT client{};
    GetClientRect(Handle, &client);
    auto wanted = [](int position, int start, int end, int visible) {
        // start and end in content coordinates
        if (end > position + visible)
            position = end - visible;
        if (start < position)
            position = start;
        return position;
    };
    const int x = wanted(ScrollX, rect.left + ScrollX, rect.right + ScrollX, client.right);
    const int y = wanted(ScrollY, rect.top + ScrollY, rect.bottom + ScrollY, client.bottom);
    ScrollTo(std::clamp(x, 0, std::max(0, ExtentWidth - static_cast<int>(client.right))),
             std::clamp(y, 0, std::max(0, ExtentHeight - static_cast<int>(client.bottom))));
}

// The wheel scrolls the client area by the system's number of lines per
// notch; turns smaller than a line add up.
void TForm::TImpl::Wheel(int bar, int delta)
{
    UINT lines = 3;
    SystemParametersInfoW(bar == SB_VERT ? SPI_GETWHEELSCROLLLINES : SPI_GETWHEELSCROLLCHARS, 0, &lines, 0);
    if (lines == 0)
        return;
    int& rest = WheelRest[bar == SB_VERT ? 1 : 0];
    rest += delta;
    const int steps = rest / WHEEL_DELTA;
    rest -= steps * WHEEL_DELTA;
    if (steps == 0)
        return;
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(Handle, bar, &info);
    const int distance = lines == WHEEL_PAGESCROLL ? static_cast<int>(info.nPage)
                                                   : static_cast<int>(lines) * Scale(LineStep);
    // A turn away from the user (positive) scrolls up or to the left.
    const int limit = std::max(0, info.nMax + 1 - static_cast<int>(info.nPage));
    const int position = std::clamp(info.nPos - steps * distance, 0, limit);
    if (bar == SB_HORZ)
        ScrollTo(position, ScrollY);
    else
        ScrollTo(ScrollX, position);
}

void TForm::TImpl::DropFiles(HDROP drop)
{
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(length);
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;  // folders and whatever is not a file stay out
        paths.push_back(Utf8FromWide(path));
    }
    DragFinish(drop);
    if (OnDropFiles && !paths.empty())
        Application->Dispatch([this, &paths](TObject*) { OnDropFiles(paths); }, &Form);
}

LRESULT CALLBACK TForm::TImpl::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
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
    } catch (const std::exception& error) {
        Application->ShowException(error);
    } catch (...) {
        Application->ShowException(Exception("An unknown error occurred."));
    }
    return 0;
}

LRESULT TForm::TImpl::Message(UINT message, WPARAM wParam, LPARAM lParam)
{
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
        if (Application && Application->Impl().MainWindow == Handle)
            PostQuitMessage(0);
        break;
    case WM_NCDESTROY: {
        HWND window = Handle;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        Handle = nullptr;
        return DefDlgProcW(window, message, wParam, lParam);
    }
    case WM_SIZE:
        UpdateScrollBars();
        break;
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
    case WM_DROPFILES:
        DropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_FOCUSMOVED:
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
    default:
        break;
    }
    return DefDlgProcW(Handle, message, wParam, lParam);
}

TForm::TForm(const TFormDesign& design) : TComponent(nullptr), Handle(std::make_unique<TImpl>(*this, design))
{
}

TForm::~TForm()
{
    // The controls go first, while the window they live in still exists.
    DestroyComponents();
}

std::string TForm::Caption() const
{
    return WindowText(Handle->Handle);
}

void TForm::Show()
{
    Handle->Show();
}

bool TForm::Visible() const
{
    return Handle->Handle && IsWindowVisible(Handle->Handle);
}

void TForm::Close()
{
    Handle->Close();
}

void TForm::SetOnDropFiles(TDropFilesEvent handler)
{
    Handle->OnDropFiles = std::move(handler);
    if (Handle->Handle)
        DragAcceptFiles(Handle->Handle, Handle->OnDropFiles ? TRUE : FALSE);
}
