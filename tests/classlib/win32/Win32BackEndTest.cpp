// The Win32 back end's own rules, seen through the native windows behind the
// interface: text crossing the API whole, button pictures, tooltips (radio
// items show their group's hint), labels before the controls they name,
// button names and hints through MSAA, the description box's keys, files
// dropped from Explorer, and the stop-icon box for an error escaping a
// handler.
#include "Win32Handles.h"

#include "WideText.h"

#include <oleacc.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Drives native windows with the messages that Windows, its dialog manager and Explorer send, then
// reads back their handles, fonts, image lists and places. ImplOf leads from a control to its
// window handles, and the Win32FormTest fixture gives most tests a new form with helpers for
// places, text sizes and tooltips. Expected texts often pass through WideFromUtf8 and
// Utf8FromWide, which the first test checks in both directions. The last test needs a timer, since
// the box it reads blocks the thread until a callback presses OK.
TEST(WideText, EveryCharacterCrossesTheApiWhole) {
    struct TCase {
        const char* Name;
        // Both texts are string objects with a length of their own, which the row with a NUL
        // inside needs: taken as a plain C string it would end after the "a".
        std::string Utf8;
        // A character beyond the BMP is written as its two units. U+1F600 less 0x10000 is 0xF600;
        // its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
        std::wstring Utf16;
    } const cases[] = {
        {"empty", "", L""},
        {"ASCII with CR LF", "a\r\nb", L"a\r\nb"},
        {"Latin-1", "M\xC3\xBCnchen", L"M\u00FCnchen"},
        {"CJK", "\xE5\xB1\xB1", L"\u5C71"},
        {"beyond the BMP", "\xF0\x9F\x98\x80 & \xF0\x9D\x84\x9E",
         std::wstring{0xD83D, 0xDE00, L' ', L'&', L' ', 0xD834, 0xDD1E}},
        {"NUL inside", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(WideFromUtf8(row.Utf8), row.Utf16);
        EXPECT_EQ(Utf8FromWide(row.Utf16), row.Utf8);
    }
    // What cannot be represented becomes U+FFFD instead of failing the text.
    EXPECT_EQ(WideFromUtf8("a\xFF"
                           "b"),
              L"a\uFFFDb");
    // 0xD800 is the first half of a pair with no second half after it; EF BF BD is U+FFFD in
    // UTF-8. The literal is split because a hex escape would take the following b as one more
    // digit.
    EXPECT_EQ(Utf8FromWide(std::wstring{L'a', 0xD800, L'b'}), "a\xEF\xBF\xBD"
                                                              "b");
}

constexpr const char* RadioItems[] = {"One", "Two"};
// A picture drawn at 16, 24 and 32 pixels, each drawing's looks filled with
// colours of their own (normal, then disabled) but for the transparent olive
// of the bottom row.
struct TTestDrawing {
    std::vector<std::string> Lines;
    // Points into the strings of Lines, so it is filled only once Lines is complete: a growing
    // vector moves its strings. For the same reason a copy of the struct would still point at the
    // original's lines.
    std::vector<const char*> Xpm;
    // Builds the picture as XPM lines, with the two looks side by side. Size 16 gives the header
    // "32 16 3 1", three colour lines, 15 rows of 16 n and 16 d, and one row of 32 dots: 20 lines.
    TTestDrawing(int size, const char* normal, const char* disabled) {
        Lines = {std::to_string(2 * size) + " " + std::to_string(size) + " 3 1", ". c #808000",
                 std::string("n c ") + normal, std::string("d c ") + disabled};
        for (int y = 0; y + 1 < size; ++y)
            Lines.push_back(std::string(std::size_t(size), 'n') + std::string(std::size_t(size), 'd'));
        // The olive reaches under both looks, and its first pixel is the picture's bottom-left
        // one, whose colour is the transparent one.
        Lines.push_back(std::string(std::size_t(2 * size), '.'));
        for (const std::string& line : Lines)
            Xpm.push_back(line.c_str());
    }
};
// No two of the six colours are alike, so a single pixel tells which drawing was taken and which
// of its looks is shown.
const TTestDrawing Drawings[] = {{16, "#000000", "#808080"}, {24, "#FF0000", "#800000"}, {32, "#0000FF", "#000080"}};
// Has to follow Drawings, whose vectors must be filled before their data pointers are taken, and
// stay unchanged afterwards.
const char* const* const Glyph[] = {Drawings[0].Xpm.data(), Drawings[1].Xpm.data(), Drawings[2].Xpm.data()};

// One form with a control for each rule: Memo and Radio have hints while the labels and Button
// have none, and Label sizes itself while FixedLabel keeps 41 by 13. The form comes first because
// the controls' initialisers need it.
class Win32FormTest : public ::testing::Test {
protected:
    TForm Form{TFormDesign{.Caption = "Form", .Left = 10, .Top = 10, .Width = 400, .Height = 300}};
    TLabel* Label = new TLabel(&Form, {.Left = 8, .Top = 8, .Width = 60, .Height = 13, .Caption = "Label"});
    TMemo* Memo = new TMemo(
        &Form,
        {.Left = 8, .Top = 24, .Width = 200, .Height = 33, .Caption = "\r\n", .TabOrder = 0, .Hint = "Memo hint"});
    TRadioGroup* Radio = new TRadioGroup(&Form, {.Left = 220,
                                                 .Top = 8,
                                                 .Width = 160,
                                                 .Height = 65,
                                                 .Caption = "Group",
                                                 .TabOrder = 1,
                                                 .Hint = "Group hint",
                                                 .Items = RadioItems,
                                                 .ItemIndex = 0});
    TBitBtn* Button = new TBitBtn(&Form, {.Left = 220,
                                          .Top = 100,
                                          .Width = 75,
                                          .Height = 22,
                                          .Caption = "Go",
                                          .TabOrder = 2,
                                          .Glyph = Glyph,
                                          .NumGlyphs = 2});
    TLabel* FixedLabel = new TLabel(&Form, {.Left = 8,
                                            .Top = 100,
                                            .Width = 41,
                                            .Height = 13,
                                            .Caption = "Fixed width",
                                            .Alignment = taRightJustify,
                                            .AutoSize = false});

    HWND FormWindow() const { return ImplOf(Form).Handle; }

    // Left, top, width and height inside the form's client area.
    RECT PlaceOf(HWND control) const {
        RECT rect{};
        GetWindowRect(control, &rect);
        // Converts both corners in one call, the RECT being read as two points; the null window
        // stands for screen coordinates.
        MapWindowPoints(nullptr, FormWindow(), reinterpret_cast<POINT*>(&rect), 2);
        // From here on right and bottom hold a width and a height. Corners (8, 24) and (208, 57)
        // come back as {8, 24, 200, 33}, so the right edge is left + right.
        return RECT{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }

    // The size the text takes on one line in the font the control has.
    SIZE TextSize(HWND control) const {
        wchar_t text[64] = {};
        GetWindowTextW(control, text, 64);
        HDC context = GetDC(control);
        // A device context starts with the system font, so without this the text would be measured
        // in a font the control does not use.
        HGDIOBJ previous = SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
        RECT extent{0, 0, 0, 0};
        // DT_CALCRECT draws nothing; it widens the empty rectangle to the text's extent, which
        // leaves the size in right and bottom.
        DrawTextW(context, text, -1, &extent, DT_CALCRECT | DT_SINGLELINE);
        SelectObject(context, previous);
        ReleaseDC(control, context);
        return SIZE{extent.right, extent.bottom};
    }

    // Handles what is waiting in the thread's queue and returns when it is empty, so that posted
    // work is done before a test looks at its effect.
    static void Pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

    // The tooltip texts by the window they belong to.
    std::vector<std::pair<HWND, std::wstring>> Tools() const {
        std::vector<std::pair<HWND, std::wstring>> tools;
        HWND tooltips = nullptr;
        // Looks through the thread's top-level windows for the tooltip control. The callback can
        // capture nothing, so the address of the local handle travels in the LPARAM.
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM found) -> BOOL {
                wchar_t name[64] = {};
                GetClassNameW(window, name, 64);
                if (std::wcscmp(name, TOOLTIPS_CLASSW) == 0) {
                    *reinterpret_cast<HWND*>(found) = window;
                    // Ends the enumeration: the first tooltip window found is the one that is
                    // read.
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&tooltips));
        // Without a tooltip window the list stays empty, and a lookup in it then finds no hint for
        // any control.
        if (!tooltips)
            return tools;
        const int count = static_cast<int>(SendMessageW(tooltips, TTM_GETTOOLCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t text[256] = {};
            TTTOOLINFOW tool{};
            // The control needs the structure's size to accept it, and it copies the text into the
            // buffer supplied here.
            tool.cbSize = sizeof tool;
            tool.lpszText = text;
            SendMessageW(tooltips, TTM_ENUMTOOLSW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tool));
            // The tool's id is read as a window handle, which fits tools registered by window and
            // not by a number.
            tools.emplace_back(reinterpret_cast<HWND>(tool.uId), text);
        }
        return tools;
    }
};

TEST_F(Win32FormTest, RadioItemsShowTheGroupsHintAndControlsWithoutOneShowNone) {
    const auto tools = Tools();
    const TRadioGroup::TImpl& radio = ImplOf(*Radio);
    // Returns a marker for a window that has no tool, so a missing tooltip cannot be mistaken for
    // one with an empty text.
    auto hintOf = [&](HWND window) {
        for (const auto& [handle, text] : tools)
            if (handle == window)
                return text;
        return std::wstring(L"(none)");
    };
    EXPECT_EQ(hintOf(ImplOf(*Memo).Handle), L"Memo hint");
    // Without this check a group with no buttons would skip the loop below and pass.
    ASSERT_EQ(radio.Buttons.size(), 2u);
    for (HWND item : radio.Buttons)
        EXPECT_EQ(hintOf(item), L"Group hint");
    EXPECT_EQ(hintOf(ImplOf(*Label).Handle), L"(none)");
    EXPECT_EQ(hintOf(ImplOf(*Button).Handle), L"(none)");
}

TEST_F(Win32FormTest, EveryControlUsesMsSansSerifAtEightPoints) {
    for (HWND control : {ImplOf(*Label).Handle, ImplOf(*Memo).Handle, ImplOf(*Radio).Frame, ImplOf(*Radio).Buttons[1],
                         ImplOf(*Button).Handle}) {
        // A null answer would mean the control still draws in the system font.
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
        LOGFONTW face{};
        ASSERT_TRUE(GetObjectW(font, sizeof face, &face));
        EXPECT_STREQ(face.lfFaceName, L"MS Sans Serif");
        // 8 * 96 / 72 is 10.67, rounded to 11; the minus sign asks for that height of the
        // characters, not of the whole cell.
        EXPECT_EQ(face.lfHeight, -11);  // 8 points at 96 pixels per inch
    }
}

TEST_F(Win32FormTest, TheDescriptionBoxKeepsItsCaretAndIgnoresEsc) {
    HWND memo = ImplOf(*Memo).Handle;
    DWORD start = 0, end = 0;
    SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // The text is the two characters CR and LF, so 2 is its end. Equal start and end mean a caret
    // with nothing selected.
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 2u);
    // Without "select all on focus" the dialog manager leaves the caret be.
    MSG tab{memo, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    // Asks as the dialog manager does when it decides who gets a key, with the message itself in
    // the last parameter.
    const LRESULT code = SendMessageW(memo, WM_GETDLGCODE, VK_TAB, reinterpret_cast<LPARAM>(&tab));
    EXPECT_EQ(code & DLGC_HASSETSEL, 0);
    EXPECT_NE(code & DLGC_WANTCHARS, 0);
    // Esc in a multi-line edit box of a dialog would close the window.
    Form.Show();
    // A real Esc press arrives as a key message and then a character, so both are sent; either
    // could close the window or change the text.
    SendMessageW(memo, WM_KEYDOWN, VK_ESCAPE, 0);
    SendMessageW(memo, WM_CHAR, VK_ESCAPE, 0);
    MSG message;
    // A close may be posted and not carried out at once, so the queue is emptied before the form's
    // visibility is checked.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    EXPECT_TRUE(Form.Visible());
    EXPECT_EQ(Memo->Text(), "\r\n");
}

TEST_F(Win32FormTest, AButtonCarriesItsPictureForEveryStateWithTheDisabledLook) {
    BUTTON_IMAGELIST list{};
    ASSERT_TRUE(SendMessageW(ImplOf(*Button).Handle, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list)));
    ASSERT_NE(list.himl, nullptr);
    // One image for each state a themed button has: normal, hot, pressed, disabled, default and
    // stylus hot.
    EXPECT_EQ(ImageList_GetImageCount(list.himl), 6);
    int width = 0, height = 0;
    ImageList_GetIconSize(list.himl, &width, &height);
    // 16 is the width of one look; the drawing itself is 32 wide, as it holds two.
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    EXPECT_EQ(list.uAlign, static_cast<UINT>(BUTTON_IMAGELIST_ALIGN_LEFT));
}

// At each density the image list holds the drawing at least as big as the
// 16 pixels scaled, as drawn, and the 32-pixel one scaled only above it.
TEST_F(Win32FormTest, AButtonTakesTheDrawingItsDensityNeeds) {
    struct TCase {
        int Dpi;
        // 16 * Dpi / 96 is the size needed. At 120 that is 20, so the 24-pixel drawing is used
        // unscaled; at 288 it is 48, more than the largest drawing has, so the one of 32 is scaled
        // by 1.5.
        int Size;
        COLORREF Normal, Disabled;
    } const cases[] = {
        {96, 16, RGB(0, 0, 0), RGB(128, 128, 128)}, {120, 24, RGB(255, 0, 0), RGB(128, 0, 0)},
        {144, 24, RGB(255, 0, 0), RGB(128, 0, 0)},  {192, 32, RGB(0, 0, 255), RGB(0, 0, 128)},
        {288, 48, RGB(0, 0, 255), RGB(0, 0, 128)},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Dpi);
        // The message must carry the window's new rectangle. For 120 pixels per inch it is 500 by
        // 375, the design's 400 by 300 times 1.25.
        RECT suggested{10, 10, 10 + MulDiv(400, row.Dpi, 96), 10 + MulDiv(300, row.Dpi, 96)};
        SendMessageW(FormWindow(), WM_DPICHANGED, MAKEWPARAM(row.Dpi, row.Dpi), reinterpret_cast<LPARAM>(&suggested));
        // The list is asked for again at each density, as a handle from an earlier row may no
        // longer be the button's.
        BUTTON_IMAGELIST list{};
        ASSERT_TRUE(SendMessageW(ImplOf(*Button).Handle, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list)));
        int width = 0, height = 0;
        ImageList_GetIconSize(list.himl, &width, &height);
        EXPECT_EQ(width, row.Size);
        EXPECT_EQ(height, row.Size);
        // Each state's picture drawn over white: its look's colour at the
        // top left and right edge, the white through the transparent bottom row.
        constexpr int DisabledState = 3;
        // The images follow the order of the button's states counted from 0, which puts the
        // disabled one at index 3.
        for (int state = 0; state < 6; ++state) {
            SCOPED_TRACE(state);
            HDC screen = GetDC(nullptr);
            HDC canvas = CreateCompatibleDC(screen);
            // Made to match the screen and not the canvas: a new memory context holds a single
            // monochrome pixel, and a bitmap made to match it would have no colours. 64 is enough
            // for the largest picture, 48.
            HBITMAP bitmap = CreateCompatibleBitmap(screen, 64, 64);
            ReleaseDC(nullptr, screen);
            HGDIOBJ previous = SelectObject(canvas, bitmap);
            RECT all{0, 0, 64, 64};
            FillRect(canvas, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            ImageList_Draw(list.himl, state, canvas, 0, 0, ILD_NORMAL);
            EXPECT_EQ(GetPixel(canvas, 0, 0), state == DisabledState ? row.Disabled : row.Normal);
            // The last column at half height shows that the look fills its whole width; a cut one
            // pixel too far would show the other look's colour here.
            EXPECT_EQ(GetPixel(canvas, row.Size - 1, row.Size / 2), state == DisabledState ? row.Disabled : row.Normal);
            EXPECT_EQ(GetPixel(canvas, 0, row.Size - 1), RGB(255, 255, 255));
            // A bitmap cannot be deleted while a context has it selected, so the earlier one goes
            // back in first.
            SelectObject(canvas, previous);
            DeleteObject(bitmap);
            DeleteDC(canvas);
        }
    }
}

TEST_F(Win32FormTest, ALabelFitsItsCaptionUnlessItKeepsItsSize) {
    const SIZE text = TextSize(ImplOf(*Label).Handle);
    // Guards the comparison below, which an empty text and a label of width 0 would also meet.
    ASSERT_GT(text.cx, 0);
    const RECT fitting = PlaceOf(ImplOf(*Label).Handle);
    EXPECT_EQ(fitting.left, 8);
    EXPECT_EQ(fitting.top, 8);
    EXPECT_EQ(fitting.right, text.cx);  // not the design's 60
    EXPECT_GE(fitting.bottom, text.cy);
    const RECT fixed = PlaceOf(ImplOf(*FixedLabel).Handle);
    EXPECT_EQ(fixed.right, 41);
    EXPECT_EQ(fixed.bottom, 13);
}

// Moved to a monitor of 144 pixels per inch, the form scales every place and
// size by 1.5, its font to 8 points at that density, the pictures to 24
// pixels and the hints' wrap width; labels still fit their text.
TEST_F(Win32FormTest, AnotherDensityScalesLayoutFontPicturesAndHints) {
    // 600 by 450, the design's 400 by 300 times 1.5, at the place where the system would put the
    // window.
    RECT suggested{15, 15, 615, 465};
    SendMessageW(FormWindow(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    struct TCase {
        const char* Name;
        HWND Control;
        // Halves are rounded up: the memo's height 33 becomes 49.5 and so 50, the button's width
        // 75 becomes 112.5 and so 113, and the fixed label's 41 by 13 becomes 62 by 20.
        RECT Expected;  // left, top, width, height
    } const cases[] = {
        {"memo", ImplOf(*Memo).Handle, {12, 36, 300, 50}},
        {"button", ImplOf(*Button).Handle, {330, 150, 113, 33}},
        {"group", ImplOf(*Radio).Frame, {330, 12, 240, 98}},
        {"fixed label", ImplOf(*FixedLabel).Handle, {12, 150, 62, 20}},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        const RECT place = PlaceOf(row.Control);
        EXPECT_EQ(place.left, row.Expected.left);
        EXPECT_EQ(place.top, row.Expected.top);
        EXPECT_EQ(place.right, row.Expected.right);
        EXPECT_EQ(place.bottom, row.Expected.bottom);
    }
    const RECT label = PlaceOf(ImplOf(*Label).Handle);
    EXPECT_EQ(label.left, 12);
    // A label that fits its text takes the width measured in the new font, which need not be 1.5
    // times the old one.
    EXPECT_EQ(label.right, TextSize(ImplOf(*Label).Handle).cx);
    for (HWND control :
         {ImplOf(*Label).Handle, ImplOf(*Memo).Handle, ImplOf(*Radio).Buttons[1], ImplOf(*Button).Handle}) {
        LOGFONTW face{};
        ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof face, &face));
        // 8 points at this density: 8 * 144 / 72 = 16.
        EXPECT_EQ(face.lfHeight, -16);
    }
    BUTTON_IMAGELIST list{};
    ASSERT_TRUE(SendMessageW(ImplOf(*Button).Handle, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list)));
    int width = 0, height = 0;
    ImageList_GetIconSize(list.himl, &width, &height);
    EXPECT_EQ(width, 24);
    EXPECT_EQ(height, 24);
    // With no parent given, the search covers top-level windows of the whole desktop, so it goes
    // on until it meets the tooltip window that this form owns.
    HWND tooltips = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr);
    while (tooltips && GetWindow(tooltips, GW_OWNER) != FormWindow())
        tooltips = FindWindowExW(nullptr, tooltips, TOOLTIPS_CLASSW, nullptr);
    ASSERT_NE(tooltips, nullptr);
    EXPECT_EQ(SendMessageW(tooltips, TTM_GETMAXTIPWIDTH, 0, 0), 600);
    RECT outer{};
    GetWindowRect(FormWindow(), &outer);
    EXPECT_EQ(outer.right - outer.left, 600);  // the size the system suggested
}

// In a window smaller than its controls, a control that takes the focus is
// scrolled into view, and the wheel scrolls the client area.
TEST_F(Win32FormTest, TheFocusedControlScrollsIntoViewAndTheWheelScrolls) {
    Form.Show();
    // The button's top left corner is designed at (220, 100), so at 160 by 90 it lies outside the
    // window both to the right and below.
    SetWindowPos(FormWindow(), nullptr, 0, 0, 160, 90, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    Pump();
    HWND button = ImplOf(*Button).Handle;
    SetFocus(button);
    Pump();
    RECT client{};
    GetClientRect(FormWindow(), &client);
    const RECT place = PlaceOf(button);
    EXPECT_GE(place.left, 0);
    EXPECT_GE(place.top, 0);
    // PlaceOf gives a width in right, so the sum is the button's right edge; the line below does
    // the same for the bottom.
    EXPECT_LE(place.left + place.right, client.right);
    EXPECT_LE(place.top + place.bottom, client.bottom);

    // Focus on the memo, near the top left corner, scrolls back and leaves the wheel room to go
    // down and to the right.
    SetFocus(ImplOf(*Memo).Handle);
    Pump();
    const RECT before = PlaceOf(ImplOf(*Button).Handle);
    // The high word is a signed distance, so -120 travels as 0xFF88. A negative turn scrolls down,
    // which moves the controls up in the client area.
    SendMessageW(FormWindow(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    const RECT down = PlaceOf(ImplOf(*Button).Handle);
    EXPECT_LT(down.top, before.top);
    EXPECT_EQ(down.left, before.left);
    // With Shift held the same turn scrolls sideways, and the vertical place must stay as it was.
    SendMessageW(FormWindow(), WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-WHEEL_DELTA)), 0);
    const RECT right = PlaceOf(ImplOf(*Button).Handle);
    EXPECT_LT(right.left, down.left);
    EXPECT_EQ(right.top, down.top);
}

// Windows' screen readers name a list or an edit box by the label just
// before it in z-order; each label stands there, whether made before its
// control or after it, and the tab stops keep their order.
TEST(Win32Labels, EachLabelStandsJustBeforeItsControlAndTheTabOrderStays) {
    // A label refers to its control by a pointer to that control's design. This lets editLabel
    // name an edit box that does not exist yet, and it is why the designs are named objects.
    static constexpr TControlDesign ListDesign{.Left = 8, .Top = 24, .Width = 100, .Height = 50, .TabOrder = 1};
    static constexpr TControlDesign EditDesign{.Left = 8, .Top = 100, .Width = 100, .Height = 21, .TabOrder = 0};
    static constexpr TControlDesign ButtonDesign{
        .Left = 120, .Top = 24, .Width = 75, .Height = 22, .Caption = "Go", .TabOrder = 2};
    TForm form{TFormDesign{.Caption = "Form", .Left = 10, .Top = 10, .Width = 300, .Height = 200}};
    TLabel* editLabel = new TLabel(
        &form, {.Left = 8, .Top = 84, .Width = 40, .Height = 13, .Caption = "Edit", .FocusControl = &EditDesign});
    // The list is made before the edit box but has the later TabOrder, so the order of creation
    // alone would give the wrong tab sequence.
    TListBox* list = new TListBox(&form, ListDesign);
    TEdit* edit = new TEdit(&form, EditDesign);
    new TBitBtn(&form, ButtonDesign);
    TLabel* listLabel = new TLabel(
        &form, {.Left = 8, .Top = 8, .Width = 40, .Height = 13, .Caption = "List", .FocusControl = &ListDesign});
    form.Show();
    HWND window = ImplOf(form).Handle;
    struct TCase {
        const char* Name;
        HWND Control, Label;
    } const cases[] = {
        {"label made before", ImplOf(*edit).Handle, ImplOf(*editLabel).Handle},
        {"label made after", ImplOf(*list).Handle, ImplOf(*listLabel).Handle},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        // GW_HWNDPREV gives the window directly above in z-order, so another control in between
        // would fail the row.
        EXPECT_EQ(GetWindow(row.Control, GW_HWNDPREV), row.Label);
    }
    std::vector<std::wstring> tabs;
    HWND first = GetNextDlgTabItem(window, nullptr, FALSE), stop = first;
    // The walk wraps round, so coming back to the first stop ends it. The limit of 10 ends it even
    // if it circles without meeting the first again. Labels are no tab stops and do not show up.
    do {
        wchar_t name[32] = {};
        GetClassNameW(stop, name, 32);
        tabs.emplace_back(name);
        stop = GetNextDlgTabItem(window, stop, FALSE);
    } while (stop && stop != first && tabs.size() < 10);
    EXPECT_EQ(tabs, (std::vector<std::wstring>{L"Edit", L"ListBox", L"Button"}));
}

// A text of the control's MSAA object, as a screen reader asks for it, or
// "(none)".
std::wstring AccessibleText(HWND control, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&accessible))))
        return L"(no object)";
    // CHILDID_SELF asks for the text of the object itself and not of a part inside it.
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    std::wstring result = L"(none)";
    // The getters answer S_FALSE when there is no text, which SUCCEEDED would let through, so the
    // result is compared with S_OK.
    if ((accessible->*get)(self, &text) == S_OK && text)
        result.assign(text, SysStringLen(text));
    // The caller owns the returned string; a null one may be freed as well.
    SysFreeString(text);
    accessible->Release();
    return result;
}

// Buttons are named by their captions without the access-key mark and the
// blanks that place them beside the picture; hints are descriptions.
TEST(Win32Accessibility, ButtonsAreNamedWithoutBlanksAndHintsAreDescriptions) {
    // The accessibility objects are COM objects, so COM has to be started on this thread before
    // they are asked for.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    TForm form{TFormDesign{.Caption = "Form", .Left = 10, .Top = 10, .Width = 300, .Height = 200}};
    TBitBtn* add = new TBitBtn(&form, {.Left = 8,
                                       .Top = 8,
                                       .Width = 75,
                                       .Height = 22,
                                       .Caption = "  &Add",
                                       .TabOrder = 0,
                                       .Hint = "Add a log",
                                       .Glyph = Glyph,
                                       .NumGlyphs = 2});
    // A doubled ampersand is a real one in a caption, not an access-key mark. Only the outer
    // blanks go; those between the words stay in the name.
    TBitBtn* both = new TBitBtn(
        &form, {.Left = 8, .Top = 40, .Width = 75, .Height = 22, .Caption = " Fish && Chips ", .TabOrder = 1});
    // This box has no label, so it has no name either, and its hint must show up as the
    // description alone.
    TEdit* edit = new TEdit(
        &form, {.Left = 8, .Top = 70, .Width = 100, .Height = 21, .TabOrder = 2, .Hint = "Gipfel \xF0\x9F\x98\x80"});
    struct TCase {
        const char* Name;
        HWND Control;
        std::wstring AccessibleName, Description;
    } const cases[] = {
        {"blanks and a mark", ImplOf(*add).Handle, L"Add", L"Add a log"},
        {"an ampersand, no hint", ImplOf(*both).Handle, L"Fish & Chips", L"(none)"},
        {"an edit box's hint", ImplOf(*edit).Handle, L"(none)", L"Gipfel \U0001F600"},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(AccessibleText(row.Control, &IAccessible::get_accName), row.AccessibleName);
        EXPECT_EQ(AccessibleText(row.Control, &IAccessible::get_accDescription), row.Description);
    }
    CoUninitialize();
}

// A close asked for while a modal box has the window disabled (typed during
// a long run, say, and read under the outcome box) waits for the box to end.
TEST_F(Win32FormTest, ACloseUnderAModalBoxTakesEffectWhenTheBoxEnds) {
    Form.Show();
    // Disabling the window is what a modal box does to its owner, so no real box is needed here.
    EnableWindow(FormWindow(), FALSE);
    SendMessageW(FormWindow(), WM_CLOSE, 0, 0);
    Pump();
    EXPECT_TRUE(Form.Visible());
    // No second close is sent, so if the form hides now, it is because of the one sent while it
    // was disabled.
    EnableWindow(FormWindow(), TRUE);
    Pump();
    EXPECT_FALSE(Form.Visible());
}

// A DROPFILES block as Explorer hands it over: wide paths, each ended by
// NUL, the list ended by another.
HGLOBAL DropOf(const std::vector<std::wstring>& paths) {
    // Two paths "a" and "b" become a NUL b NUL NUL, five characters. The string counts its NULs,
    // so the copy below takes them along.
    std::wstring list;
    for (const std::wstring& path : paths)
        list += path + L'\0';
    list += L'\0';
    // GHND gives movable memory filled with zeros, so the header fields not set below are 0. The
    // size is in bytes, hence the factor for the wide characters.
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // The distance in bytes from the start of the block to the first path, which follows the
    // header directly.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    // Handed over unlocked and not freed here: whoever handles the drop message releases the
    // block, by convention with DragFinish.
    return memory;
}

TEST_F(Win32FormTest, DroppedFilesArriveWholeAndInOrderWithoutFolders) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / L"altrova-drop-\u00E9";
    std::filesystem::create_directories(folder);
    const std::wstring fileA = (folder / L"Gipfel \U0001F600.csv").wstring();
    const std::wstring fileB = (folder / L"b.csv").wstring();
    // The files are really created, so that they can be told from the folder on the disk; the
    // handles are closed at once, as only their existence matters.
    for (const std::wstring& file : {fileA, fileB}) {
        HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        CloseHandle(handle);
    }
    std::vector<std::string> received;
    Form.SetOnDropFiles([&](const std::vector<std::string>& paths) { received = paths; });
    // The message below is sent directly and would arrive without this style, but Explorer offers
    // a drop only to windows that have it.
    EXPECT_NE(GetWindowLongW(FormWindow(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    // Four paths go in and three come out: the folder is left out, b.csv is kept both times, and
    // the order is that of the drop, not of the alphabet.
    SendMessageW(FormWindow(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf({fileB, folder.wstring(), fileA, fileB})),
                 0);
    EXPECT_EQ(received, (std::vector<std::string>{Utf8FromWide(fileB), Utf8FromWide(fileA), Utf8FromWide(fileB)}));
    std::filesystem::remove_all(folder);
}

// A message box wraps at blanks only; a long path gets line breaks of its own
// so that the box stays within the screen, and the text is all there.
TEST(Win32MessageBox, RunsWiderThanTheBoxGetLineBreaksAndNothingElseChanges) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    // Measures in the font that Windows uses for message boxes, so that the widths are those the
    // box would have.
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    HDC context = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(context, font);
    TEXTMETRICW textMetrics{};
    GetTextMetricsW(context, &textMetrics);
    // The widest that a run without blanks may be: 40 average characters of that font.
    const long line = 40 * textMetrics.tmAveCharWidth;
    auto widthOf = [&](const std::wstring& text) {
        SIZE size{};
        GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    };

    // Starts with 10 characters and grows by 21 for each folder until it has at least 400: 19
    // folders, 409 characters. The short names keep a separator within reach of a line's end.
    std::wstring longPath = L"C:\\flights";
    for (int i = 0; longPath.size() < 400; ++i)
        longPath += L"\\" + std::wstring(20, static_cast<wchar_t>(L'a' + i % 26));
    const std::wstring faces(60, L'x');
    struct TCase {
        const char* Name;
        std::wstring Text;
        bool Broken;
    } const cases[] = {
        {"empty", L"", false},
        {"short path", L"Unable to open C:\\logs\\x.kml", false},
        {"lines of their own", L"one\r\ntwo words", false},
        {"long path", L"Unable to open " + longPath, true},
        {"beyond the BMP", std::wstring(L"\U0001F600") + faces + L"\U0001F600" + faces + L"\U0001F600" + faces, true},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        const std::wstring shown = WithLongWordsBroken(Utf8FromWide(row.Text), 96);
        // Collects the shown text without the added breaks; it must equal the text that went in.
        std::wstring joined;
        // Starts with one empty line, so that back() is valid from the first character and a text
        // without added breaks counts as one line.
        std::vector<std::wstring> lines(1);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // Breaks that were added come alone; the text's own are CR LF.
            if (shown[i] == L'\n' && (i == 0 || shown[i - 1] != L'\r')) {
                // A low surrogate right after a break would mean that a character was cut in two.
                // After a break at the very end this reads the string's closing NUL, which is
                // allowed.
                EXPECT_FALSE(IS_LOW_SURROGATE(shown[i + 1]));
                lines.emplace_back();
                continue;
            }
            joined += shown[i];
            lines.back() += shown[i];
        }
        EXPECT_EQ(joined, row.Text);
        // The text's own CR LF does not start a new entry, so "one\r\ntwo words" counts as a
        // single line and as not broken.
        EXPECT_EQ(lines.size() > 1, row.Broken);
        for (const std::wstring& piece : lines) {
            // The box can wrap at blanks by itself, so only the run after the last blank must fit;
            // for "Unable to open C:\\..." the measuring starts at the C.
            const std::size_t blank = piece.find_last_of(L' ');
            EXPECT_LE(widthOf(blank == std::wstring::npos ? piece : piece.substr(blank + 1)), line)
                << Utf8FromWide(piece);
        }
        if (std::string(row.Name) == "long path") {
            // Lines end after a folder separator where one is near.
            for (std::size_t i = 0; i + 1 < lines.size(); ++i)
                EXPECT_EQ(lines[i].back(), L'\\') << Utf8FromWide(lines[i]);
        }
    }
    SelectObject(context, previous);
    ReleaseDC(nullptr, context);
    DeleteObject(font);
}

// Reads the message box that is up, then presses its OK button.
struct TSeenBox {
    std::wstring Caption, Text;
    HICON Icon = nullptr;
};
// Global because a timer callback gets no pointer of the caller's; the test reads it after the box
// has closed.
TSeenBox SeenBox;

// Called from the box's own message loop, as the test's thread waits inside the box. If the box is
// not up yet, it returns with the timer still running and tries again at the next tick.
void CALLBACK ReadAndCloseBox(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND box = FindWindowW(L"#32770", nullptr);
    if (!box)
        return;
    // Stops the timer by the id it was called with; SetTimer chose that id itself, having been
    // given no window.
    KillTimer(nullptr, timer);
    wchar_t text[256] = {};
    GetWindowTextW(box, text, 256);
    SeenBox.Caption = text;
    GetDlgItemTextW(box, 0xFFFF, text, 256);
    SeenBox.Text = text;
    // The icon sits in a static control of its own, which is recognised by its style and not by an
    // id.
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            SeenBox.Icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
    }
    // Posted and not sent, so this callback has returned before the box acts on OK and closes.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

TEST(Win32Application, AnErrorEscapingAHandlerShowsTheStopBoxWithTheTitle) {
    // Cleared first, so that nothing read in an earlier run can satisfy the checks.
    SeenBox = {};
    // The timer has to be set before Dispatch, which does not return until the box is closed.
    SetTimer(nullptr, 0, 50, ReadAndCloseBox);
    bool after = false;
    Application->Dispatch(
        [&](TObject*) {
            throw Exception("Gipfel \xF0\x9F\x98\x80 failed");
            after = true;
        },
        nullptr);
    // Stays false because the throw leaves the handler at once; Dispatch deals with the error and
    // returns here normally.
    EXPECT_FALSE(after);
    EXPECT_EQ(SeenBox.Caption, WideFromUtf8(Application->Title()));
    EXPECT_EQ(SeenBox.Text, L"Gipfel \U0001F600 failed");
    // System icons are shared, so loading the same one again gives the same handle and the two can
    // be compared directly.
    EXPECT_EQ(SeenBox.Icon, LoadIconW(nullptr, MAKEINTRESOURCEW(32513)));  // IDI_HAND, the stop icon
}

}  // namespace
