// frmTipoInst, the installation-type changer's one window: it shows the installation's type
// and program folder, offers the four installation types and another folder, and applies the
// change. The window's logic lives in the plain members below (the window's events), which the
// message handling only calls; tests call them too.
#pragma once

#include <string>

#include "type_changer/installation_choice.h"
#include "ui/form.h"
#include "ui/gdi_object.h"

class frmTipoInst : public ui::Form {
 public:
  // Control ids, also for the robot's scripts.
  enum ControlId {
    kLbTipoInstAct = 101,
    kTbTipoInstAct,
    kLbTipoInst,
    kCbTipoInst,
    kLbUbic,
    kTbUbic,
    kCbUbic,
    kCmdOK,
    kCmdSalir,
    kCmdUbic,
  };

  // What the window holds for its whole life.
  struct State {
    std::string StartType;       // installation type read at start
    std::string SelectedType;    // type chosen; what "Aplicar Cambios" records
    std::string StartLocation;   // program folder read at start
    std::string TargetLocation;  // program folder "Aplicar Cambios" records
    std::string ProposedFolder;  // local folder proposed beside the maker's other programs
    bool ProposedFolderFound = false;
    std::string ServerLocation;  // a network terminal's server folder; empty until searched
    bool VistaMode = false;      // the machine is treated as a Windows Vista-class system
  };

  // Creates the window and its controls, hidden and centred on the screen.
  frmTipoInst();

  // The caption, also the title of the window's messages.
  static std::string Caption();

  const State& state() const { return state_; }
  HWND Control(int id) const { return GetDlgItem(handle(), id); }
  // False once the program's end has come (the window is gone).
  bool IsOpen() const { return handle() != nullptr; }

  // ---- Events (type_and_location.cpp) ----
  // Window load: reads the installation and fills the controls. False when the installation
  // is refused (messages 300 and 301); the window is then closed.
  bool Load();
  // A new type picked in cbTipoInst, or the list losing the focus (validation).
  void ChooseType();
  // Back to the type read at start, and so to the location read at start.
  void RestoreStartType();
  // A drive picked in cbUbic, or the list losing the focus.
  void ChooseDrive();
  // "Cambiar ubicación": another folder for the installation.
  void ChangeLocation();
  // Focus marking of the fields: their captions' colours and the selection of their text.
  void FieldGotFocus(int id);
  void FieldLostFocus(int id);
  // "Cancelar": closes the window, which ends the program.
  void Cancel();

  // ---- "Aplicar Cambios" (apply_changes.cpp) ----
  // Copies the files of a moved local installation, then records the chosen type and folder
  // and starts the next program (apply_changes.h); the program then ends. A file that cannot be
  // copied is named and nothing is recorded.
  void ApplyChanges();

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCommand(int id, int code);
  // The type list or the drive list left for another control: the choice runs again.
  void Validate(int id) override;

  void ShowLocationRow(bool driveList);
  void ReturnToStartLocation();
  InstallationAtStart Start() const;
  // A message of this window: its caption as title, owned by it.
  int Say(const std::string& text, UINT flags);
  void EndProgram();

  State state_;
  ui::GdiObject formFont_, labelFont_, buttonFont_;
};
