#include "Win32Handles.h"

#include "WideText.h"

#include <algorithm>

TApplication* Application = nullptr;

namespace {

// The executable's name without folder and extension.
std::string ExecutableTitle()
{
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

HWND TApplication::TImpl::ModalOwner() const
{
    return MainWindow && IsWindow(MainWindow) && IsWindowVisible(MainWindow) ? MainWindow : nullptr;
}

TApplication::TApplication(int&, char**) : Handle(std::make_unique<TImpl>())
{
    Application = this;
    Handle->Instance = GetModuleHandleW(nullptr);
    ApplicationTitle = ExecutableTitle();
}

TApplication::~TApplication()
{
    Forms.clear();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form)
{
    if (Forms.empty())
        Handle->MainWindow = form->Impl().Handle;
    Forms.push_back(std::move(form));
}

void TApplication::Run()
{
    if (Forms.empty())
        return;
    Forms.front()->Show();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The dialog manager takes the keys of the form the message is for:
        // Tab, the arrows, Enter, Esc and access keys.
        HWND form = GetAncestor(message.hwnd, GA_ROOT);
        const bool ownForm = std::any_of(Forms.begin(), Forms.end(),
                                         [form](const std::unique_ptr<TForm>& f) { return f->Impl().Handle == form; });
        if (form && ownForm && IsDialogMessageW(form, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    HWND owner = Handle->ModalOwner();
    // Without an owner window the box is modal for the whole program.
    const UINT modality = owner ? 0 : MB_TASKMODAL;
    MessageBoxW(owner, WideFromUtf8(text).c_str(), WideFromUtf8(caption).c_str(), flags | modality);
}

TBusyCursor::TBusyCursor()
{
    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));  // IDC_WAIT
}

TBusyCursor::~TBusyCursor()
{
    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));  // IDC_ARROW
}
