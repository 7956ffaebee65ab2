/*
 * Checks HighlightField on real Win32 controls: it recolours a caption by a scheme code and, when
 * asked, selects the whole text of a field. The colours belong to the control as properties:
 * ui::GiveColourProperties sets them, ui::ControlColours reads them and ui::PaintControlColours
 * applies them to a device context. The controls are made on the test's own thread, so
 * SendMessageW calls their window procedures directly and no message loop is needed.
 */
#include "common/field_highlight.h"

#include <gtest/gtest.h>

#include "ui/control_properties.h"

namespace {

constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLightYellow = RGB(255, 255, 128);

// A window with a caption label (design colours white on navy), a text box and two combo boxes.
class FieldHighlightTest : public ::testing::Test {
 protected:
  FieldHighlightTest() {
    window_ = CreateWindowExW(0, L"STATIC", L"Prueba", WS_OVERLAPPEDWINDOW, 0, 0, 400, 200, nullptr, nullptr,
                              nullptr, nullptr);
    label_ = Child(L"STATIC", L"Ubicación :", SS_CENTER);
    // Gets no colour properties, for the tests where there is nothing to recolour.
    plainLabel_ = Child(L"STATIC", L"Sin colores", 0);
    textBox_ = Child(L"EDIT", L"C:\\Archivos de programa\\Velmora\\Tsl\\", ES_AUTOHSCROLL);
    comboBox_ = Child(L"COMBOBOX", L"", CBS_DROPDOWN);
    dropDownList_ = Child(L"COMBOBOX", L"", CBS_DROPDOWNLIST);
    SetWindowTextW(comboBox_, L"SERVIDOR");
    SendMessageW(dropDownList_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"RED"));
    SendMessageW(dropDownList_, CB_SETCURSEL, 0, 0);
    ui::GiveColourProperties(label_, kNavy, kWhite);
  }
  // Destroying the parent destroys its child controls as well.
  ~FieldHighlightTest() override { DestroyWindow(window_); }

  // The parent handle is read here, so window_ has to be created before the first call.
  HWND Child(const wchar_t* className, const wchar_t* text, DWORD style) {
    return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 100, window_, nullptr,
                           nullptr, nullptr);
  }
  static std::pair<COLORREF, COLORREF> Colours(HWND control) {
    // Returns the background first, then the text. Both start at 1, a colour that no test expects,
    // so a value left unfilled shows up.
    COLORREF back = 1, text = 1;
    EXPECT_TRUE(ui::ControlColours(control, back, text));
    return {back, text};
  }
  static std::pair<DWORD, DWORD> EditSelection(HWND field) {
    // 99 lies beyond the length of the texts used here, so a message that went unanswered cannot
    // pass for a selection.
    DWORD start = 99, end = 99;
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
  static std::pair<DWORD, DWORD> ComboSelection(HWND field) {
    DWORD start = 99, end = 99;
    // A combo box keeps its text in an edit control of its own, so it is asked with its own
    // message instead of EM_GETSEL.
    SendMessageW(field, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }

  HWND window_, label_, plainLabel_, textBox_, comboBox_, dropDownList_;
};

TEST_F(FieldHighlightTest, SchemesRecolourTheCaption) {
  // The lower-case spelling gives the same colours as "Am/N" in the tests below.
  HighlightField(label_, "am/n", false, nullptr);
  EXPECT_EQ(Colours(label_), std::make_pair(kBlack, kLightYellow));
  HighlightField(label_, "B/Az", false, nullptr);
  EXPECT_EQ(Colours(label_), std::make_pair(kNavy, kWhite));
}

TEST_F(FieldHighlightTest, OtherCodesKeepTheColoursAndStillSelect) {
  // Moves the label away from its design colours first; otherwise a code that restored them would
  // look like one that changes nothing.
  HighlightField(label_, "Am/N", false, nullptr);
  // Puts the caret at 3 with nothing selected, so a selection of everything and no change at all
  // give different answers.
  SendMessageW(textBox_, EM_SETSEL, 3, 3);
  HighlightField(label_, "PN2", true, textBox_);
  EXPECT_EQ(Colours(label_), std::make_pair(kBlack, kLightYellow));
  EXPECT_EQ(EditSelection(textBox_), std::make_pair(DWORD{0}, static_cast<DWORD>(GetWindowTextLengthW(textBox_))));

  SendMessageW(textBox_, EM_SETSEL, 3, 3);
  HighlightField(label_, "QN", false, textBox_);
  EXPECT_EQ(Colours(label_), std::make_pair(kBlack, kLightYellow));
  EXPECT_EQ(EditSelection(textBox_), std::make_pair(DWORD{3}, DWORD{3}));
}

TEST_F(FieldHighlightTest, SelectsTheWholeTextOfEitherKindOfField) {
  HighlightField(label_, "PN2", true, comboBox_);
  // "SERVIDOR" has eight characters, so the whole text runs from 0 to 8.
  EXPECT_EQ(ComboSelection(comboBox_), std::make_pair(DWORD{0}, DWORD{8}));

  SetWindowTextW(textBox_, L"");
  HighlightField(label_, "PN2", true, textBox_);
  EXPECT_EQ(EditSelection(textBox_), std::make_pair(DWORD{0}, DWORD{0}));

  // A drop-down list has no text to select; nothing else changes.
  HighlightField(label_, "PN2", true, dropDownList_);
  EXPECT_EQ(SendMessageW(dropDownList_, CB_GETCURSEL, 0, 0), 0);
}

TEST_F(FieldHighlightTest, MissingPropertiesDoNothingAndTheNextStepStillRuns) {
  // The label has no colours to change, and that must neither give it any nor keep the field from
  // being selected.
  HighlightField(plainLabel_, "Am/N", true, textBox_);
  COLORREF back, text;
  EXPECT_FALSE(ui::ControlColours(plainLabel_, back, text));
  EXPECT_EQ(EditSelection(textBox_), std::make_pair(DWORD{0}, static_cast<DWORD>(GetWindowTextLengthW(textBox_))));

  HighlightField(label_, "Am/N", true, nullptr);
  EXPECT_EQ(Colours(label_), std::make_pair(kBlack, kLightYellow));
  // Passes by returning: a missing label is tolerated.
  HighlightField(nullptr, "B/Az", false, nullptr);
}

TEST_F(FieldHighlightTest, ParentPaintsTheCaptionWithItsColours) {
  HighlightField(label_, "Am/N", false, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  // The brush and the colours set in the device context are what a parent supplies when a static
  // child is about to be painted. Brush and text background must agree, or the letters would stand
  // on a strip of another colour.
  HBRUSH brush = ui::PaintControlColours(dc, label_);
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(GetDCBrushColor(dc), kBlack);
  EXPECT_EQ(GetBkColor(dc), kBlack);
  EXPECT_EQ(GetTextColor(dc), kLightYellow);
  // Null tells the caller that this control has no colours of its own.
  EXPECT_EQ(ui::PaintControlColours(dc, plainLabel_), nullptr);
  DeleteDC(dc);
}

}  // namespace
