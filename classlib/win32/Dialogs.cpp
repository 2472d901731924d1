#include "Win32Handles.h"

#include "WideText.h"

#include <algorithm>

namespace {

// Large enough for the longest path the system takes.
constexpr std::size_t FileNameCapacity = 32768;

// "description|patterns|..." becomes the dialog's list of NUL-ended texts,
// ended by an empty one.
std::wstring DialogFilter(std::string_view filter) {
    std::wstring list = WideFromUtf8(filter);
    std::replace(list.begin(), list.end(), L'|', L'\0');
    list.push_back(L'\0');
    list.push_back(L'\0');
    return list;
}

// The dialogs leave the current folder as it was, so that a relative output
// name always means the folder the program started in.
DWORD DialogFlags(unsigned options) {
    DWORD flags = OFN_EXPLORER | OFN_NOCHANGEDIR;
    if (options & ofOverwritePrompt)
        flags |= OFN_OVERWRITEPROMPT;
    if (options & ofHideReadOnly)
        flags |= OFN_HIDEREADONLY;
    if (options & ofPathMustExist)
        flags |= OFN_PATHMUSTEXIST;
    if (options & ofFileMustExist)
        flags |= OFN_FILEMUSTEXIST;
    if (options & ofEnableSizing)
        flags |= OFN_ENABLESIZING;
    return flags;
}

}  // namespace

TOpenDialog::TOpenDialog(TForm* owner, const TDialogDesign& design)
    : TComponent(owner),
      Filter(design.Filter),
      Options(design.Options) {}

// The dialog starts with the file name kept from the last use (so in that
// file's folder) and the filter chosen then. No default extension is set, so
// the name is taken, and asked about, exactly as typed.
bool TOpenDialog::Execute() {
    const std::wstring filter = DialogFilter(Filter);
    std::wstring fileName = WideFromUtf8(FileName);
    fileName.resize(FileNameCapacity, L'\0');
    fileName.back() = L'\0';

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = Application ? ImplOf(*Application).ModalOwner() : nullptr;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(std::max(FilterIndex, 1));
    dialog.lpstrFile = fileName.data();
    dialog.nMaxFile = static_cast<DWORD>(fileName.size());
    dialog.Flags = DialogFlags(Options);

    const BOOL confirmed = IsSaveDialog() ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    if (!confirmed)
        return false;
    FileName = Utf8FromWide(fileName.c_str());
    FilterIndex = static_cast<int>(dialog.nFilterIndex);
    return true;
}
