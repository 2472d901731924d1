#include "Win32Handles.h"

#include "WideText.h"

#include <algorithm>

namespace {

// The executable's name without folder and extension.
std::string ExecutableTitle() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t nameStart = path.find_last_of(L"\\/:") == std::wstring::npos ? 0 : path.find_last_of(L"\\/:") + 1;
    std::wstring name = path.substr(nameStart);
    const std::size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos && dot > 0)
        name.resize(dot);
    return Utf8FromWide(name);
}

}  // namespace

HWND TApplication::TImpl::ModalOwner() const {
    return MainWindow && IsWindow(MainWindow) && IsWindowVisible(MainWindow) ? MainWindow : nullptr;
}

void TApplication::StartWindowSystem(int&, char**) {
    Handle.reset(new TImpl);
    Handle->Instance = GetModuleHandleW(nullptr);
    ApplicationTitle = ExecutableTitle();
}

void TApplication::TImplDeleter::operator()(TImpl* impl) const { delete impl; }

void TApplication::Initialize() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
}

void TApplication::SetMainWindow(TForm& form) { Handle->MainWindow = ImplOf(form).Handle; }

void TApplication::RunMessageLoop() {
    Forms.front()->Show();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The dialog manager takes the keys of the form the message is for:
        // Tab, the arrows, Enter, Esc and access keys.
        HWND form = GetAncestor(message.hwnd, GA_ROOT);
        const bool ownForm = std::any_of(Forms.begin(), Forms.end(),
                                         [form](const std::unique_ptr<TForm>& f) { return ImplOf(*f).Handle == form; });
        if (form && ownForm && IsDialogMessageW(form, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TApplication::ShowMessage(const std::string& text, const std::string& caption, TMessageKind kind) {
    UINT icon = 0;
    switch (kind) {
    case TMessageKind::Plain: icon = 0; break;
    case TMessageKind::Stop: icon = MB_ICONSTOP; break;
    case TMessageKind::Warning: icon = MB_ICONWARNING; break;
    }
    HWND owner = Handle->ModalOwner();
    // Without an owner window the box is modal for the whole program.
    const UINT modality = owner ? 0 : MB_TASKMODAL;
    const std::wstring shown = WithLongWordsBroken(text, owner ? WindowDpi(owner) : SystemDpi());
    MessageBoxW(owner, shown.c_str(), WideFromUtf8(caption).c_str(), MB_OK | icon | modality);
}

TBusyCursor::TBusyCursor() {
    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));  // IDC_WAIT
}

// What the user did while the program was busy (a close asked for, keys)
// becomes messages now, while the window is still enabled, rather than under
// the box that usually follows, whose window system would drop a close for
// the disabled window.
TBusyCursor::~TBusyCursor() {
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));  // IDC_ARROW
}
