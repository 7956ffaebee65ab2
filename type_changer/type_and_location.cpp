// The window's start and its events: which installation type, and where the program lives.
#include "base/text.h"
#include "common/field_highlight.h"
#include "common/folder_dialog.h"
#include "common/installation_types.h"
#include "common/path_text.h"
#include "common/product.h"
#include "common/program_folder.h"
#include "common/registry.h"
#include "common/settings_file.h"
#include "common/settings_keys.h"
#include "common/shared_messages.h"
#include "common/windows_version.h"
#include "install/modInstalar.h"
#include "type_changer/frmTipoInst.h"
#include "type_changer/network_location.h"
#include "ui/controls.h"
#include "ui/message_box.h"

namespace {

constexpr const char* kRegistryCheckText = "Verificación del registro del sistema";
constexpr const char* kNoServer =
    "No se existe comunicación entre el servidor y esta terminal, verfique la conexión entre ambos.";
constexpr const char* kBrowseTitle = "Selecciona de instalación del programa.";
constexpr const char* kFolderNotRecordable =
    "no puede ser la ubicación del programa: su nombre tiene caracteres que no caben en la configuración de "
    "Windows. Elige otra carpeta.";

// Windows Vista and the versions that report themselves like it, or a machine the installation
// marks as one (registry value Vista = "Si" or "S").
bool IsVistaClass() {
  if (StartsWithIgnoringCase(WindowsVersionName(), "WVista")) return true;
  RegistryKey key;
  if (!OpenRegistryKey(HKEY_LOCAL_MACHINE, key, kProgramRegistryKey, false, kRegistryCheckText, kRegistryCheckText,
                       "", true))
    return false;
  const std::string vista = QueryRegistryValue(key.get(), "Vista", kRegistryCheckText, kRegistryCheckText, false, "");
  return EqualsIgnoringCase(vista, "Si") || EqualsIgnoringCase(vista, "S");
}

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
  s.SelectedType = ReadIniValue(kInstallSettingsFile, kInstallSection, kTypeKey);
  s.TargetLocation = ReadProgramFolder();
  s.StartType = s.SelectedType;
  if (!IsKnownType(s.SelectedType)) {
    ShowNotInstalled(300);
    EndProgram();
    return false;
  }
  if (s.TargetLocation.empty()) {
    ShowNotInstalled(301);
    EndProgram();
    return false;
  }
  s.VistaMode = IsVistaClass();
  const ProposedFolder proposal = ProposeProgramFolder();
  s.ProposedFolder = proposal.folder;
  s.ProposedFolderFound = proposal.found;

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

std::string frmTipoInst::DefaultLocalFolder() const {
  if (state_.ProposedFolderFound) return state_.ProposedFolder;
  if (!state_.VistaMode) return StandardProgramFolder();
  return MakerRootProgramFolder();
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
      if (s.ServerLocation.empty() && !s.VistaMode) Say(kNoServer, MB_ICONERROR | MB_OK);
    }
    ui::EnableControl(Control(kCmdOK), !s.ServerLocation.empty());
    s.TargetLocation = s.ServerLocation;
    ui::SetControlText(Control(kTbUbic), s.TargetLocation);
    // Where Vista hides the mapped drives from the search, the user names the server's drive.
    ShowLocationRow(s.ServerLocation.empty() && s.VistaMode);
  } else {
    // Between local types the installation stays where it is: moving it is the explicit choice
    // of "Cambiar ubicación". Only a network terminal, whose folder is the server's, is offered
    // a local folder.
    s.TargetLocation = IsType(s.StartType, kTypeNetworkTerminal) ? DefaultLocalFolder() : s.StartLocation;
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
    const NetworkDriveCheck check = CheckNetworkDrive(std::string(1, static_cast<char>(ui::ListEntryData(drives, entry))));
    if (!check.refusal.empty()) Say(check.refusal, MB_ICONINFORMATION | MB_OK);
    s.TargetLocation = check.location;
  }
  // On Vista a mapped drive may not show as one; the administrator's choice then stands.
  if (s.TargetLocation.empty() && s.VistaMode) s.TargetLocation = ui::ListEntryText(drives, entry);
  ui::EnableControl(Control(kCmdOK), !s.TargetLocation.empty());
  ui::SetControlText(Control(kTbUbic), s.TargetLocation);
}

void frmTipoInst::ChangeLocation() {
  std::string folder = BrowseForFolder(handle(), kBrowseTitle, "");
  if (folder.empty()) return;
  AddTrailingBackslash(folder);
  const std::string programFolder = std::string(kProgramFolderName) + "\\";
  if (!EndsWithIgnoringCase(folder, programFolder)) folder += programFolder;
  // Settings and registry hold ANSI text: such a folder could only be recorded mangled.
  if (!FitsAnsiCodePage(folder)) {
    Say("La carpeta " + folder + " " + kFolderNotRecordable, MB_ICONERROR | MB_OK);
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
