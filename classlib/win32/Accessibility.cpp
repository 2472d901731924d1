// What assistive tools read of a control beyond what the system derives from
// it: a name in place of the system's, a description. A control so marked
// answers the request for its accessible object (WM_GETOBJECT) with the
// system's own object for it, wrapped so that it gives these two texts;
// everything else (role, state, place, the label rule for edit boxes) is
// the system's answer.
//
// Dynamic annotation (IAccPropServices) would need no object of our own, but
// wine's oleacc answers it with E_NOTIMPL, so nothing of it could be seen
// there; screen readers ask every window for its object first, on Windows
// and under wine alike.
//
// oleacc, ole32 and oleaut32 are looked up at run time, from the system
// folder only: where one is missing, the control answers as it would
// without, and the program runs on.
#include "Win32Handles.h"

#include "WideText.h"

#include <ole2.h>
#include <oleacc.h>

namespace {

constexpr UINT_PTR AccessibleTextsId = 3;
// The control's texts are also found through this property of its window,
// for the second of the two texts given.
constexpr const wchar_t* AccessibleTextsProperty = L"AltrovaAccessibleTexts";

struct TAccessibleTexts {
    std::wstring Name, Description;  // empty: the system's
};

struct TAccessibilityCalls {
    decltype(&::CoInitializeEx) CoInitializeEx = nullptr;
    decltype(&::SysAllocString) SysAllocString = nullptr;
    decltype(&::CreateStdAccessibleObject) CreateStdAccessibleObject = nullptr;
    decltype(&::LresultFromObject) LresultFromObject = nullptr;
    bool Ready() const { return CoInitializeEx && SysAllocString && CreateStdAccessibleObject && LresultFromObject; }
};

template <class TFunction>
void LookUp(TFunction& function, const wchar_t* module, const char* name) {
    HMODULE library = LoadLibraryExW(module, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library)
        function = reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

const TAccessibilityCalls& Calls() {
    static const TAccessibilityCalls calls = [] {
        TAccessibilityCalls found;
        LookUp(found.CoInitializeEx, L"ole32.dll", "CoInitializeEx");
        LookUp(found.SysAllocString, L"oleaut32.dll", "SysAllocString");
        LookUp(found.CreateStdAccessibleObject, L"oleacc.dll", "CreateStdAccessibleObject");
        LookUp(found.LresultFromObject, L"oleacc.dll", "LresultFromObject");
        return found;
    }();
    return calls;
}

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The system's object with the control's own name and description; the
// texts are copied, since a client may hold the object after the control is
// gone. Late-bound calls (IDispatch::Invoke) reach the system's object as
// they are.
class TAnnotatedAccessible final : public IAccessible {
public:
    TAnnotatedAccessible(IAccessible* system, const TAccessibleTexts& texts) : System(system), Texts(texts) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&References)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&References);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return Own(child, Texts.Name, name) ? S_OK : System->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return Own(child, Texts.Description, description) ? S_OK : System->get_accDescription(child, description);
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return System->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return System->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
        return System->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* wrongArgument) override {
        return System->Invoke(member, id, locale, flags, parameters, result, exception, wrongArgument);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return System->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return System->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return System->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return System->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return System->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return System->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return System->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return System->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return System->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return System->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return System->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return System->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override { return System->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
        return System->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return System->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
        return System->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return System->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return System->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return System->put_accValue(child, value);
    }

private:
    ~TAnnotatedAccessible() { System->Release(); }

    // Gives the control's own text for the control itself, where it has one.
    static bool Own(const VARIANT& child, const std::wstring& text, BSTR* result) {
        if (!IsSelf(child) || text.empty())
            return false;
        *result = Calls().SysAllocString(text.c_str());
        return true;
    }

    IAccessible* System;
    const TAccessibleTexts Texts;
    LONG References = 1;
};

// The annotated object for the request, or 0 where it cannot be made: the
// window procedure then answers as it would without.
LRESULT ServeAccessible(HWND control, WPARAM request, const TAccessibleTexts& texts) {
    const TAccessibilityCalls& calls = Calls();
    if (!calls.Ready())
        return 0;
    // Handing the object over needs the thread in a COM apartment; it joins
    // one at the first request and stays for as long as it lives, as the
    // windows it serves do.
    thread_local const bool inApartment = [&calls] {
        const HRESULT result = calls.CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        return SUCCEEDED(result) || result == RPC_E_CHANGED_MODE;
    }();
    if (!inApartment)
        return 0;
    IAccessible* system = nullptr;
    if (FAILED(calls.CreateStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                               reinterpret_cast<void**>(&system))))
        return 0;
    auto* annotated = new TAnnotatedAccessible(system, texts);
    const LRESULT result = calls.LresultFromObject(__uuidof(IAccessible), request, annotated);
    annotated->Release();
    return result > 0 ? result : 0;  // a failure is a negative HRESULT
}

LRESULT CALLBACK AccessibleTextsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR data) {
    auto* texts = reinterpret_cast<TAccessibleTexts*>(data);
    if (message == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
        if (const LRESULT object = ServeAccessible(window, wParam, *texts))
            return object;
    } else if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, AccessibleTextsProc, AccessibleTextsId);
        RemovePropW(window, AccessibleTextsProperty);
        delete texts;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

void SetAccessibleText(HWND control, std::wstring TAccessibleTexts::*field, std::string_view text) {
    auto* texts = static_cast<TAccessibleTexts*>(GetPropW(control, AccessibleTextsProperty));
    if (!texts) {
        texts = new TAccessibleTexts;
        if (!SetPropW(control, AccessibleTextsProperty, texts)) {
            delete texts;
            return;
        }
        if (!SetWindowSubclass(control, AccessibleTextsProc, AccessibleTextsId, reinterpret_cast<DWORD_PTR>(texts))) {
            RemovePropW(control, AccessibleTextsProperty);
            delete texts;
            return;
        }
    }
    texts->*field = WideFromUtf8(text);
}

}  // namespace

void SetAccessibleName(HWND control, std::string_view name) {
    SetAccessibleText(control, &TAccessibleTexts::Name, name);
}

void SetAccessibleDescription(HWND control, std::string_view description) {
    SetAccessibleText(control, &TAccessibleTexts::Description, description);
}

std::string AccessibleName(std::string_view caption) {
    std::string name;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size())
            ++i;  // "&&" stands for one ampersand; any other '&' marks the next character
        name += caption[i];
    }
    const std::size_t first = name.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
}
