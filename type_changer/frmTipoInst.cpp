// The window itself: its design, and the messages that raise its events.
#include "type_changer/frmTipoInst.h"

#include "common/product.h"
#include "ui/control_properties.h"
#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/message_box.h"
#include "ui/picture_button.h"
#include "ui/twips.h"

namespace {

using ui::ControlKind;

// The design, in twips.
constexpr double kClientWidth = 7080;
constexpr double kClientHeight = 2280;
const ui::FontChoice kFormFont = {"Arial", 8.25, false};
const ui::FontChoice kLabelFont = {"Arial", 8.25, true};
const ui::FontChoice kButtonFont = {"Arial", 9, true};
constexpr COLORREF kLabelBack = RGB(0, 0, 128);  // &H00800000&, dark blue
constexpr COLORREF kLabelText = RGB(255, 255, 255);

// In tab order.
const ui::ControlDesign kControls[] = {
    {frmTipoInst::kLbTipoInstAct, ControlKind::Label, "Tipo de Instalación Actual", 100, 100, 2900, 315},
    {frmTipoInst::kTbTipoInstAct, ControlKind::LockedTextBox, "", 3000, 100, 3900, 315},
    {frmTipoInst::kLbTipoInst, ControlKind::Label, "Nuevo Tipo de Instalación", 100, 415, 2900, 330},
    {frmTipoInst::kCbTipoInst, ControlKind::DropDownList, "", 3000, 415, 3900, 330},
    {frmTipoInst::kLbUbic, ControlKind::Label, "Ubicación :", 100, 745, 2900, 330},
    {frmTipoInst::kTbUbic, ControlKind::LockedTextBox, "", 3000, 745, 3900, 315},
    {frmTipoInst::kCbUbic, ControlKind::DropDownList, "", 3000, 745, 3900, 330},
    // The buttons' access letters (Alt+A, Alt+C, Alt+U) reach them from the keyboard.
    {frmTipoInst::kCmdOK, ControlKind::Button, "&Aplicar Cambios", 100, 1200, 2200, 1000},
    {frmTipoInst::kCmdSalir, ControlKind::Button, "&Cancelar", 2300, 1200, 2200, 1000},
    {frmTipoInst::kCmdUbic, ControlKind::Button, "Cambiar &ubicación", 4900, 1200, 2000, 1000},
};

ui::ButtonPicture PictureOf(int button) {
  if (button == frmTipoInst::kCmdOK) return ui::ButtonPicture::Tick;
  if (button == frmTipoInst::kCmdSalir) return ui::ButtonPicture::Cross;
  return ui::ButtonPicture::Folder;
}

}  // namespace

std::string frmTipoInst::Caption() {
  return ProductNameAndVersionNumber() + " : Modificación de Tipo de Instalación";
}

frmTipoInst::frmTipoInst() {
  formFont_ = ui::CreateFontOf(kFormFont);
  labelFont_ = ui::CreateFontOf(kLabelFont);
  buttonFont_ = ui::CreateFontOf(kButtonFont);

  ui::WindowCreateArgs args;
  args.className = L"TslTipoInst";
  args.title = Caption();
  // A fixed single border without a maximise button.
  args.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  args.background = GetSysColor(COLOR_BTNFACE);
  ui::SizeForClientArea(args, ui::TwipsToPixelsX(kClientWidth), ui::TwipsToPixelsY(kClientHeight));
  ui::CentreOnScreen(args);
  Create(args);

  for (const ui::ControlDesign& design : kControls) {
    HFONT font = static_cast<HFONT>(formFont_.get());
    if (design.kind == ControlKind::Label) font = static_cast<HFONT>(labelFont_.get());
    if (design.kind == ControlKind::Button) font = static_cast<HFONT>(buttonFont_.get());
    HWND control = ui::CreateControl(handle(), design, font, design.id == kCbUbic);
    if (design.kind == ControlKind::Label) ui::GiveColourProperties(control, kLabelBack, kLabelText);
    if (design.kind == ControlKind::Button) ui::GivePicture(control, PictureOf(design.id));
    // Locked text boxes keep a text box's colours rather than turning grey.
    if (design.kind == ControlKind::LockedTextBox)
      ui::GiveColourProperties(control, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT));
  }
  // For the keyboard: Escape cancels. No default button: Enter presses only the button that has
  // the focus, so that it never applies a change the user has not pointed at.
  SetCancelButton(kCmdSalir);
}

int frmTipoInst::Say(const std::string& text, UINT flags) { return ui::ShowMessage(text, Caption(), flags, handle()); }

void frmTipoInst::EndProgram() { Destroy(); }

LRESULT frmTipoInst::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && lParam != 0) {
    OnCommand(LOWORD(wParam), HIWORD(wParam));
    return 0;
  }
  return Form::HandleMessage(message, wParam, lParam);
}

void frmTipoInst::Validate(int id) {
  if (id == kCbTipoInst) ChooseType();
  if (id == kCbUbic) ChooseDrive();
}

void frmTipoInst::OnCommand(int id, int code) {
  switch (id) {
    case kCbTipoInst:
    case kCbUbic:
      if (code == CBN_SELCHANGE) Validate(id);  // the same choice as when the list is left
      if (code == CBN_KILLFOCUS && FocusStaysInForm()) FieldLostFocus(id);
      if (code == CBN_SETFOCUS && FocusCameWithinForm()) FieldGotFocus(id);
      break;
    case kTbTipoInstAct:
    case kTbUbic:
      if (code == EN_SETFOCUS && FocusCameWithinForm()) FieldGotFocus(id);
      if (code == EN_KILLFOCUS && FocusStaysInForm()) FieldLostFocus(id);
      break;
    case kCmdOK:
      if (code == BN_CLICKED) ApplyChanges();
      break;
    case kCmdSalir:
      if (code == BN_CLICKED) Cancel();
      break;
    case kCmdUbic:
      if (code == BN_CLICKED) ChangeLocation();
      break;
  }
}
