// Files dropped onto a form from Explorer.
#include "Win32Handles.h"

#include "WideText.h"

void TForm::TImpl::DropFiles(HDROP drop) {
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

void TForm::SetOnDropFiles(TDropFilesEvent handler) {
    Handle->OnDropFiles = std::move(handler);
    if (Handle->Handle)
        DragAcceptFiles(Handle->Handle, Handle->OnDropFiles ? TRUE : FALSE);
}
