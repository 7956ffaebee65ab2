// The window's start and its events: which installation type, and where the program lives.
#include "base/text.h"
#include "common/field_highlight.h"
#include "common/folder_dialog.h"
#include "common/installation_types.h"
#include "common/product.h"
#include "common/shared_messages.h"
#include "install/modInstalar.h"
#include "type_changer/frmTipoInst.h"
#include "type_changer/installation_choice.h"
#include "ui/controls.h"
#include "ui/message_box.h"

namespace {

constexpr const char* kBrowseTitle = "Selecciona de instalación del programa.";

// A field's caption and how focus marks it.
struct FocusMarking {
  int field;
  int caption;
  const char* gotCode;
  const char* lostCode;
  bool selectText;  // on focus gained
};

constexpr FocusMarking kFocusMarkings[] = {
    {frmTipoInst::kCbUbic, frmTipoInst::kLbUbic, "Am/N", "B/Az", false},
    {frmTipoInst::kTbTipoInstAct, frmTipoInst::kLbTipoInstAct, "PN2", "QN", true},
    {frmTipoInst::kCbTipoInst, frmTipoInst::kLbTipoInst, "PN2", "QN", true},
    {frmTipoInst::kTbUbic, frmTipoInst::kLbUbic, "PN2", "QN", true},
};

const FocusMarking* FocusMarkingOf(int field) {
  for (const FocusMarking& marking : kFocusMarkings)
    if (marking.field == field) return &marking;
  return nullptr;
}

}  // namespace

bool frmTipoInst::Load() {
  State& s = state_;
  InstallationAtStart start;
  const long refusal = ReadInstallationAtStart(start);
  s.SelectedType = start.type;
  s.TargetLocation = start.location;
  s.StartType = s.SelectedType;
  if (refusal != 0) {
    ShowNotInstalled(refusal);
    EndProgram();
    return false;
  }
  s.VistaMode = start.VistaMode;
  s.ProposedFolder = start.proposal.folder;
  s.ProposedFolderFound = start.proposal.found;

  ui::SetControlText(Control(kTbTipoInstAct), s.SelectedType);
  ui::SetControlText(Control(kTbUbic), s.TargetLocation);
  s.StartLocation = s.TargetLocation;
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    ui::AddListEntry(Control(kCbUbic), std::string(1, letter) + ":\\" + kProgramFolderName + "\\", letter);
  for (int position = 0; position < kInstallationTypeCount; ++position)
    ui::AddListEntry(Control(kCbTipoInst), TypeAtPosition(position));
  ui::SetListIndex(Control(kCbTipoInst), TypePosition(s.SelectedType));
  return true;
}

// What the window started from, as the choices' rules take it.
InstallationAtStart frmTipoInst::Start() const {
  return {state_.StartType, state_.StartLocation, state_.VistaMode, {state_.ProposedFolder, state_.ProposedFolderFound}};
}

void frmTipoInst::ShowLocationRow(bool driveList) {
  ui::ShowControl(Control(kTbUbic), !driveList);
  ui::ShowControl(Control(kCbUbic), driveList);
}

void frmTipoInst::ChooseType() {
  State& s = state_;
  const int position = ui::ListIndex(Control(kCbTipoInst));
  if (position < 0) {
    RestoreStartType();
    return;
  }
  const std::string newType = TypeAtPosition(position);
  // The type did not change (the list is only left): what the user chose for it stays, a
  // folder browsed to or a drive picked included.
  if (EqualsIgnoringCase(newType, s.SelectedType)) {
    s.SelectedType = newType;
    return;
  }
  if (!EqualsIgnoringCase(newType, s.StartType)) {
    const std::string question = "¿ Deseas modificar el tipo de instalación del programa de la versión : " +
                                 TypeDisplayName(s.StartType) + " a la versión : " + TypeDisplayName(newType) + " ?";
    if (Say(question, MB_ICONERROR | MB_YESNO) != IDYES) {
      RestoreStartType();
      return;
    }
  }
  s.SelectedType = newType;
  ui::SetListIndex(Control(kCbTipoInst), position);

  if (EqualsIgnoringCase(s.SelectedType, s.StartType)) {
    ReturnToStartLocation();
  } else if (IsType(s.SelectedType, kTypeNetworkTerminal)) {
    // The server is searched for once; a second choice of the type reuses what was found.
    if (s.ServerLocation.empty()) {
      s.ServerLocation = FindServerLocation();
      if (s.ServerLocation.empty() && !s.VistaMode) Say(kNoServerMessage, MB_ICONERROR | MB_OK);
    }
    ui::EnableControl(Control(kCmdOK), !s.ServerLocation.empty());
    s.TargetLocation = s.ServerLocation;
    ui::SetControlText(Control(kTbUbic), s.TargetLocation);
    // Where Vista hides the mapped drives from the search, the user names the server's drive.
    ShowLocationRow(s.ServerLocation.empty() && s.VistaMode);
  } else {
    // Between local types the installation stays where it is: moving it is the explicit choice
    // of "Cambiar ubicación".
    s.TargetLocation = LocalTypeLocation(Start());
    ui::SetControlText(Control(kTbUbic), s.TargetLocation);
    ShowLocationRow(false);
    ui::EnableControl(Control(kCmdOK), true);
  }
}

void frmTipoInst::RestoreStartType() {
  const int position = TypePosition(state_.StartType);
  ui::SetListIndex(Control(kCbTipoInst), position);
  if (position < 0) ui::EnableControl(Control(kCmdOK), false);
  const bool returning = !EqualsIgnoringCase(state_.SelectedType, state_.StartType);
  state_.SelectedType = state_.StartType;
  if (returning && position >= 0) ReturnToStartLocation();
}

// The type the window started with goes with the location it started with, whatever another
// type left behind (a server that was not found leaves none).
void frmTipoInst::ReturnToStartLocation() {
  state_.TargetLocation = state_.StartLocation;
  ui::SetControlText(Control(kTbUbic), state_.TargetLocation);
  ShowLocationRow(false);
  ui::EnableControl(Control(kCmdOK), true);
}

void frmTipoInst::ChooseDrive() {
  State& s = state_;
  HWND types = Control(kCbTipoInst);
  if (!IsType(ui::ControlText(types), kTypeNetworkTerminal)) {
    SetFocus(types);
    ShowLocationRow(false);
    return;
  }
  HWND drives = Control(kCbUbic);
  const int entry = ui::ListIndex(drives);
  s.TargetLocation.clear();
  if (entry >= 0) {
    const NetworkDriveCheck check = NamedServerDrive(static_cast<char>(ui::ListEntryData(drives, entry)), s.VistaMode);
    if (!check.refusal.empty()) Say(check.refusal, MB_ICONINFORMATION | MB_OK);
    s.TargetLocation = check.location;
  }
  ui::EnableControl(Control(kCmdOK), !s.TargetLocation.empty());
  ui::SetControlText(Control(kTbUbic), s.TargetLocation);
}

void frmTipoInst::ChangeLocation() {
  const std::string chosen = BrowseForFolder(handle(), kBrowseTitle, "");
  if (chosen.empty()) return;
  const std::string folder = ProgramFolderIn(chosen);
  if (const std::string refusal = ProgramFolderRefusal(folder); !refusal.empty()) {
    Say(refusal, MB_ICONERROR | MB_OK);
    return;
  }
  state_.TargetLocation = folder;
  ui::SetControlText(Control(kTbUbic), folder);
  ShowLocationRow(false);
}

void frmTipoInst::FieldGotFocus(int id) {
  if (const FocusMarking* marking = FocusMarkingOf(id))
    HighlightField(Control(marking->caption), marking->gotCode, marking->selectText, Control(marking->field));
}

void frmTipoInst::FieldLostFocus(int id) {
  if (const FocusMarking* marking = FocusMarkingOf(id))
    HighlightField(Control(marking->caption), marking->lostCode, false, nullptr);
}

void frmTipoInst::Cancel() { EndProgram(); }
