// frmTipoInst in this process: its events called as its messages call them, message boxes and
// the folder dialog answered by script, the Windows version given; real settings, registry and
// drives (in this test's prefix A: is a floppy drive, D: a CD-ROM drive, M: and N: network
// drives and R: a RAM disk).
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>

#include "base/text.h"
#include "common/folder_dialog.h"
#include "common/path_text.h"
#include "common/program_entry.h"
#include "common/settings_file.h"
#include "install/modInstalar.h"
#include "tests/support/recorded_program_starts.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/type_changer/type_changer_fixture.h"
#include "type_changer/frmTipoInst.h"
#include "type_changer/type_changer_program.h"
#include "ui/control_properties.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace {

using Texts = std::vector<std::string>;
using Form = frmTipoInst;

// Title of the window and also of the boxes it raises while in use: the type question, the missing
// server and the drive check. The box for a refused installation and the one for an unexpected
// failure are titled "Tessaline" instead, so the tests compare the two separately.
const char* const kCaption = "Tessaline 1.10 : Modificación de Tipo de Instalación";
// Where a network terminal lands when it becomes a local type and none of the maker's other
// programs is installed: this folder in standard mode, the next one in Vista mode.
const char* const kStandardFolder = "C:\\Archivos de programa\\Velmora\\Tsl\\";
const char* const kVistaFolder = "C:\\Velmora\\Tsl\\";
// Compared letter for letter with the box's text, so it has to stay exactly as the program words
// it.
const char* const kNoServer =
    "No se existe comunicación entre el servidor y esta terminal, verfique la conexión entre ambos.";

// Takes the display names, not the list entries: position 2 is listed as SERVIDOR-SL but asked
// about as "SERVIDOR S/L", and RED as "TERMINAL DE RED LOCAL".
std::string Question(const std::string& from, const std::string& to) {
  return "¿ Deseas modificar el tipo de instalación del programa de la versión : " + from + " a la versión : " + to +
         " ?";
}

// Each test starts from a SERVIDOR installation recorded at location_ under Windows XP. A test
// that needs another start overwrites the record or the version before it opens the window, since
// the window's starting state is what it finds at Load.
class TypeChangerWindow : public ::testing::Test {
 protected:
  // location_ is declared last in the class but is already initialised here, because member
  // initialisers run before the constructor's body. The cleaning comes first so that the record
  // written afterwards is the one the test finds.
  TypeChangerWindow() {
    CleanPrefix();
    UseWindows(kWindowsXp);
    RecordInSettingsFile("SERVIDOR", location_);
  }
  // Both functions are set for the whole process, and some tests set lambdas that hold references
  // to their own locals. Clearing them here keeps a later test from calling into a finished one.
  ~TypeChangerWindow() override {
    SetVersionRecordFunction(nullptr);
    SetFolderDialogFunction(nullptr);
    CleanPrefix();
  }

  static void UseWindows(VersionRecord version) {
    // The version is captured by value because the lambda is called long after this function has
    // returned.
    SetVersionRecordFunction([version](VersionRecord& record) {
      record = version;
      return true;
    });
  }

  // The window loaded and shown, as the program opens it.
  std::unique_ptr<Form> Open() {
    // Only for installations that Load accepts. The expectation does not stop the test, so a
    // refused installation would still go on to Show; the refusal test therefore builds its own
    // Form.
    auto form = std::make_unique<Form>();
    EXPECT_TRUE(form->Load());
    form->Show();
    return form;
  }

  // The user picks an entry of one of the lists.
  static void Pick(Form& form, int list, int index) {
    // The entry is selected first and the event called afterwards, as happens when a user picks:
    // the event works from the entry that is now current. A list other than kCbTipoInst is taken
    // to be the drive list.
    ui::SetListIndex(form.Control(list), index);
    if (list == Form::kCbTipoInst) form.ChooseType();
    else form.ChooseDrive();
  }

  static std::string Text(const Form& form, int id) { return ui::ControlText(form.Control(id)); }
  static bool Shown(const Form& form, int id) { return ui::IsControlShown(form.Control(id)); }
  static bool Enabled(const Form& form, int id) { return ui::IsControlEnabled(form.Control(id)); }

  const std::string location_ = "C:\\Instalado\\Tsl\\";
};

// Pairs the type as the settings spell it with the list entry it must select. The two spellings
// differ on purpose in some cases.
struct StoredType {
  const char* stored;
  int position;
  const char* listed;
};

// The stored type is matched to the list without regard to case: "red" selects position 3, listed
// as RED. The state and the read-only box keep the stored spelling, so StartType stays "red" while
// the list shows "RED".
TEST_F(TypeChangerWindow, OpensOnTheStoredTypeAndLocation) {
  for (const StoredType& type : {StoredType{"red", 3, "RED"}, StoredType{"Servidor-sl", 2, "SERVIDOR-SL"},
                                 StoredType{"MONOUSUARIO", 0, "MONOUSUARIO"}, StoredType{"servidor", 1, "SERVIDOR"}}) {
    SCOPED_TRACE(type.stored);
    // Replaces the record the fixture wrote, so each round's window loads its own type.
    RecordInSettingsFile(type.stored, location_);
    ScriptedMessageBoxes boxes;
    auto form = Open();
    EXPECT_EQ(Text(*form, Form::kTbTipoInstAct), type.stored);
    EXPECT_EQ(ui::ListIndex(form->Control(Form::kCbTipoInst)), type.position);
    EXPECT_EQ(Text(*form, Form::kCbTipoInst), type.listed);
    EXPECT_EQ(Text(*form, Form::kTbUbic), location_);
    EXPECT_TRUE(Shown(*form, Form::kTbUbic));
    EXPECT_FALSE(Shown(*form, Form::kCbUbic));
    EXPECT_TRUE(Enabled(*form, Form::kCmdOK));
    EXPECT_EQ(form->state().StartType, type.stored);
    EXPECT_EQ(form->state().SelectedType, type.stored);
    EXPECT_EQ(form->state().StartLocation, location_);
    // Until something is chosen the target is the start location, which is what lets an apply
    // without any choice work on the installation where it stands.
    EXPECT_EQ(form->state().TargetLocation, location_);
    EXPECT_EQ(boxes.Texts(), Texts{});
  }
}

// A folder written without its final backslash names the folder: the window holds it with one.
TEST_F(TypeChangerWindow, AStoredFolderWithoutItsBackslashIsTakenAsTheFolder) {
  RecordInSettingsFile("SERVIDOR", RemoveTrailingBackslash(location_));
  ScriptedMessageBoxes boxes;
  auto form = Open();
  EXPECT_EQ(Text(*form, Form::kTbUbic), location_);
  EXPECT_EQ(form->state().StartLocation, location_);
  EXPECT_EQ(form->state().TargetLocation, location_);
  EXPECT_EQ(boxes.Texts(), Texts{});
}

// The program as its entry point runs it: a failure nobody expected (refusal 300's box running
// out of memory) ends in one error box titled with the product, and the window is gone.
TEST_F(TypeChangerWindow, AnUnexpectedFailureEndsInOneErrorBox) {
  // TERMINAL-IND is none of the four listed types, so Load wants to show refusal 300. That box is
  // the one made to fail on the next lines.
  RecordInSettingsFile("TERMINAL-IND", location_);
  ScriptedMessageBoxes boxes;
  boxes.FailNextBox(std::make_exception_ptr(std::bad_alloc()));
  EXPECT_NO_THROW(RunTypeChangerProgram({}));
  // One text only: the box that failed is not among those recorded, and the failure is not
  // reported a second time. std::bad_alloc comes out as error 7 with a fixed text, while the next
  // test's std::runtime_error comes out as error 5 with its own message.
  ASSERT_EQ(boxes.Texts(), Texts{std::string(kUnexpectedEndText) + "\r\nError # 7; Memoria insuficiente"});
  EXPECT_EQ(boxes.shown()[0].title, "Tessaline");
  EXPECT_EQ(boxes.shown()[0].flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
  // The form lives inside RunTypeChangerProgram and cannot be reached from here, so the window is
  // looked for by its title.
  EXPECT_EQ(FindWindowW(nullptr, Widen(kCaption).c_str()), nullptr);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kProgramKey));
}

// A command that fails as nobody expected, inside the running program: reported over the
// window, which closes; nothing was written or started.
TEST_F(TypeChangerWindow, ACommandThatFailsUnexpectedlyEndsTheProgramOverItsWindow) {
  // Read before the window opens, so the comparison at the end covers opening as well as the
  // failed command.
  const std::string settings = ReadWholeFile(WindowsFolder() + "Tessa110.ina");
  ScriptedMessageBoxes boxes;
  RecordedProgramStarts starts;
  // Kept outside the lambda because the form is destroyed when the lambda ends. Afterwards the
  // handle serves only for comparison with the owner the box recorded.
  HWND window = nullptr;
  EXPECT_NO_THROW(RunProgram([&] {
    auto form = Open();
    window = form->handle();
    // Goes through the real message path: the fault is set first, then SendMessageW delivers the
    // click and returns only when it has been handled. The exception must be dealt with on that
    // path, as the lambda goes on to find the window closed.
    ui::SetCommandFault([] { throw std::runtime_error("falla"); });
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(Form::kCmdOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(form->Control(Form::kCmdOK)));
    ui::SetCommandFault(nullptr);
    EXPECT_FALSE(form->IsOpen());
  }));
  // Cleared again in case the lambda was left before its own reset; a fault left set would strike
  // the commands of later tests.
  ui::SetCommandFault(nullptr);
  ASSERT_EQ(boxes.Texts(), Texts{std::string(kUnexpectedEndText) + "\r\nError # 5; falla"});
  EXPECT_EQ(boxes.shown()[0].owner, window);
  EXPECT_EQ(boxes.shown()[0].title, "Tessaline");
  EXPECT_EQ(ReadWholeFile(WindowsFolder() + "Tessa110.ina"), settings);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kProgramKey));
  EXPECT_EQ(starts.started(), Texts{});
}

TEST_F(TypeChangerWindow, TheWindowAsDesigned) {
  ScriptedMessageBoxes boxes;
  auto form = Open();
  EXPECT_EQ(ui::ControlText(form->handle()), kCaption);
  RECT client;
  GetClientRect(form->handle(), &client);
  // 7080 / 15 = 472 and 2280 / 15 = 152. A client rectangle starts at 0,0, so its right and bottom
  // are the width and height.
  EXPECT_EQ(client.right, 472);  // 7080 x 2280 twips at 15 twips a pixel
  EXPECT_EQ(client.bottom, 152);
  const LONG style = GetWindowLongW(form->handle(), GWL_STYLE);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  RECT outer;
  GetWindowRect(form->handle(), &outer);
  // Centred on the screen. The tolerance of one pixel absorbs the halves lost by integer division
  // when a width or height is odd.
  EXPECT_NEAR((outer.left + outer.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR((outer.top + outer.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);

  struct Placed {
    int id;
    const char* text;
    RECT place;  // pixels in the client area
  };
  // The texts are those of the SERVIDOR installation the fixture recorded; the current-type box
  // and the new-type list therefore both read SERVIDOR. The pointer from location_.c_str() stays
  // valid because the string belongs to the fixture and is const.
  for (const Placed& control : {Placed{Form::kLbTipoInstAct, "Tipo de Instalación Actual", {7, 7, 200, 28}},
                                Placed{Form::kLbTipoInst, "Nuevo Tipo de Instalación", {7, 28, 200, 50}},
                                Placed{Form::kLbUbic, "Ubicación :", {7, 50, 200, 72}},
                                Placed{Form::kTbTipoInstAct, "SERVIDOR", {200, 7, 460, 28}},
                                Placed{Form::kCbTipoInst, "SERVIDOR", {200, 28, 460, 50}},
                                Placed{Form::kTbUbic, location_.c_str(), {200, 50, 460, 71}},
                                Placed{Form::kCmdOK, "&Aplicar Cambios", {7, 80, 154, 147}},
                                Placed{Form::kCmdSalir, "&Cancelar", {153, 80, 300, 147}},
                                Placed{Form::kCmdUbic, "Cambiar &ubicación", {327, 80, 460, 147}}}) {
    SCOPED_TRACE(control.text);
    HWND window = form->Control(control.id);
    EXPECT_EQ(ui::ControlText(window), control.text);
    RECT place;
    GetWindowRect(window, &place);
    // GetWindowRect answers in screen coordinates. A null source window means the screen, and the
    // rectangle is converted as its two corner points, hence the count of 2.
    MapWindowPoints(nullptr, form->handle(), reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.left, control.place.left);
    EXPECT_EQ(place.top, control.place.top);
    EXPECT_EQ(place.right, control.place.right);
    EXPECT_EQ(place.bottom, control.place.bottom);
  }
  // The resting colours of the captions, white on dark blue. The focus test below expects the same
  // pair once a field has lost the focus.
  for (int label : {Form::kLbTipoInstAct, Form::kLbTipoInst, Form::kLbUbic}) {
    COLORREF back, text;
    ASSERT_TRUE(ui::ControlColours(form->Control(label), back, text));
    EXPECT_EQ(back, RGB(0, 0, 128));
    EXPECT_EQ(text, RGB(255, 255, 255));
  }
  EXPECT_TRUE(GetWindowLongW(form->Control(Form::kTbUbic), GWL_STYLE) & ES_READONLY);
  EXPECT_TRUE(GetWindowLongW(form->Control(Form::kTbTipoInstAct), GWL_STYLE) & ES_READONLY);

  HWND drives = form->Control(Form::kCbUbic);
  // Each letter has an entry, whether or not the drive exists. The entry's data is the letter's
  // character code, 65 for A to 90 for Z, so position 12 is 65 + 12 = 77, M. The tests that pick
  // drives by position rely on this.
  ASSERT_EQ(ui::ListCount(drives), 26);
  EXPECT_EQ(ui::ListEntryText(drives, 0), "A:\\Tsl\\");
  EXPECT_EQ(ui::ListEntryData(drives, 0), 65);
  EXPECT_EQ(ui::ListEntryText(drives, 25), "Z:\\Tsl\\");
  EXPECT_EQ(ui::ListEntryData(drives, 25), 90);
  HWND types = form->Control(Form::kCbTipoInst);
  ASSERT_EQ(ui::ListCount(types), 4);
  // This order fixes the positions passed to Pick throughout: 0 single user, 1 server, 2
  // SERVIDOR-SL, 3 network terminal.
  EXPECT_EQ((Texts{ui::ListEntryText(types, 0), ui::ListEntryText(types, 1), ui::ListEntryText(types, 2),
                   ui::ListEntryText(types, 3)}),
            (Texts{"MONOUSUARIO", "SERVIDOR", "SERVIDOR-SL", "RED"}));
}

// An installation the window must refuse, with the error number its box shows.
struct Refusal {
  const char* name;
  const char* type;
  const char* location;
  const char* number;
};

TEST_F(TypeChangerWindow, RefusesAnInstallationItCannotChangeWithoutWritingAnything) {
  // The first case has both faults and gets 300, so the type is judged before the location; 301
  // appears only when the type is a known one.
  for (const Refusal& refusal : {Refusal{"unknown type, no location", "TERMINAL-IND", "", "300"},
                                 Refusal{"no type", "", "C:\\Instalado\\Tsl\\", "300"},
                                 Refusal{"no location", "SERVIDOR", "", "301"}}) {
    SCOPED_TRACE(refusal.name);
    CleanPrefix();
    RecordInSettingsFile(refusal.type, refusal.location);
    const std::string settings = ReadWholeFile(WindowsFolder() + "Tessa110.ina");
    ScriptedMessageBoxes boxes;
    // Built directly because Open expects Load to succeed. Load itself shows the box and answers
    // false, and no window is left open.
    Form form;
    EXPECT_FALSE(form.Load());
    ASSERT_EQ(boxes.Texts(), Texts{std::string("Error al abrir el registro del programa.\r\nError # ") + refusal.number +
                                   "; El programa no ha sido instalado debidamente."});
    EXPECT_EQ(boxes.shown()[0].title, "Tessaline");
    EXPECT_EQ(boxes.shown()[0].flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
    EXPECT_FALSE(form.IsOpen());
    EXPECT_EQ(ReadWholeFile(WindowsFolder() + "Tessa110.ina"), settings);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kProgramKey));
  }
}

// One Windows version with an optional registry mark, and the mode the window must settle on at
// Load.
struct VistaCase {
  const char* name;
  VersionRecord version;
  const wchar_t* registryValue;  // Vista under the program's key; null: none
  bool vista;
};

TEST_F(TypeChangerWindow, VistaModeFromTheVersionNameOrTheRegistry) {
  // Either source is enough. By version alone, Vista and 6.2 count and 7 does not; a registry mark
  // of "Si", "SI" or just "s" turns the mode on under a version that would not, such as 7 or 98,
  // while "No" leaves XP as it was.
  const VistaCase cases[] = {
      {"XP", kWindowsXp, nullptr, false},      {"Vista", kWindowsVista, nullptr, true},
      {"7", kWindows7, nullptr, false},        {"8 reporting 6.2", kWindows8, nullptr, true},
      {"XP marked Si", kWindowsXp, L"Si", true}, {"7 marked s", kWindows7, L"s", true},
      {"XP marked No", kWindowsXp, L"No", false}, {"98 marked SI", kWindows98, L"SI", true},
  };
  for (const VistaCase& c : cases) {
    SCOPED_TRACE(c.name);
    UseWindows(c.version);
    // Without this the mark of one case would still be there for the next: "7 marked s" would
    // leave its value behind for the cases that follow.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Velmora");
    if (c.registryValue) StoreString(HKEY_LOCAL_MACHINE, kProgramKey, L"Vista", c.registryValue);
    ScriptedMessageBoxes boxes;
    auto form = Open();
    EXPECT_EQ(form->state().VistaMode, c.vista);
    EXPECT_EQ(boxes.Texts(), Texts{});
  }
}

// A change to MONOUSUARIO from a given start. startType is the spelling in the settings and
// startDisplayName the wording in the question.
struct LocalCase {
  const char* name;
  VersionRecord version;
  const char* startType;
  const char* startDisplayName;
  bool fromServer;    // a network terminal on M:, else a local installation at location_
  bool makerProgram;  // another of the maker's programs installed in C:\Velmora2
  std::string folder;  // empty: the start location
};

TEST_F(TypeChangerWindow, ALocalTypeStaysWhereALocalInstallationIsAndATerminalGetsTheDefaultFolder) {
  const LocalCase cases[] = {
      {"terminal, standard", kWindowsXp, "red", "TERMINAL DE RED LOCAL", true, false, kStandardFolder},
      {"terminal, Vista", kWindowsVista, "red", "TERMINAL DE RED LOCAL", true, false, kVistaFolder},
      {"terminal, beside the maker's program", kWindowsVista, "RED", "TERMINAL DE RED LOCAL", true, true,
       "C:\\Velmora2\\Tsl\\"},
      // Moving is the explicit choice of "Cambiar ubicación", whatever folder a move would get.
      {"local, where a move would get the standard folder", kWindowsXp, "Servidor-sl", "SERVIDOR S/L", false, false,
       ""},
      {"local, where a move would go beside the maker's program", kWindowsVista, "SERVIDOR", "SERVIDOR", false, true,
       ""},
  };
  for (const LocalCase& c : cases) {
    SCOPED_TRACE(c.name);
    UseWindows(c.version);
    const std::string start = c.fromServer ? "M:\\Tsl\\" : location_;
    const std::string expected = c.folder.empty() ? start : c.folder;
    RecordInSettingsFile(c.startType, start);
    // The other program is both present as a file and recorded in its own settings file.
    if (c.makerProgram) {
      CreateFileAt("C:\\Velmora2\\Conta300\\Conta300.exe");
      WriteIniValue("Conta300.ina", "Conta300", "Ubicacion", "C:\\Velmora2\\Conta300\\", false);
    }
    ScriptedMessageBoxes boxes({IDYES});
    auto form = Open();
    Pick(*form, Form::kCbTipoInst, 0);
    ASSERT_EQ(boxes.Texts(), Texts{Question(c.startDisplayName, "MONOUSUARIO")});
    EXPECT_EQ(boxes.shown()[0].title, kCaption);
    EXPECT_EQ(boxes.shown()[0].flags, static_cast<UINT>(MB_ICONERROR | MB_YESNO));
    EXPECT_EQ(form->state().SelectedType, "MONOUSUARIO");
    EXPECT_EQ(form->state().TargetLocation, expected);
    EXPECT_EQ(Text(*form, Form::kTbUbic), expected);
    EXPECT_TRUE(Shown(*form, Form::kTbUbic));
    EXPECT_EQ(ui::ListIndex(form->Control(Form::kCbTipoInst)), 0);
    EXPECT_TRUE(Enabled(*form, Form::kCmdOK));
    // The maker's program must be gone before the next case, or a case meant to run without it
    // would find it and be offered another folder.
    RemoveTree("C:\\Velmora2");
    RemoveSettingsFile("Conta300.ina");
  }
}

// The window opens with position 1 selected, so both calls meet the type already chosen.
// ChooseType runs on a pick and again when the list loses the focus, so it has to be harmless when
// repeated.
TEST_F(TypeChangerWindow, TheTypeAlreadySelectedAsksNothing) {
  ScriptedMessageBoxes boxes;
  auto form = Open();
  Pick(*form, Form::kCbTipoInst, 1);
  form->ChooseType();  // the list losing the focus
  EXPECT_EQ(boxes.Texts(), Texts{});
  EXPECT_EQ(form->state().SelectedType, "SERVIDOR");
  EXPECT_EQ(form->state().TargetLocation, location_);
  EXPECT_EQ(Text(*form, Form::kTbUbic), location_);
}

// A sequence of picks that ends at the start type, either by choosing it or by answering No, with
// the boxes expected on the way.
struct BackToStart {
  const char* name;
  VersionRecord version;
  std::vector<int> picks;  // type list positions, in order
  std::vector<int> answers;
  Texts asked;
};

TEST_F(TypeChangerWindow, BackAtTheStartTypeItsLocationReturns) {
  const std::string toLocal = Question("SERVIDOR", "SERVIDOR S/L"), toNetwork = Question("SERVIDOR", "TERMINAL DE RED LOCAL");
  // Choosing the start type again asks nothing, so {2, 1} needs one answer. The question always
  // names the start type as the one left: in {2, 3} the second one still says SERVIDOR, although
  // SERVIDOR S/L is selected by then. The missing-server box is only acknowledged and uses up no
  // answer: in {3, 2} the No goes to the second question.
  const BackToStart cases[] = {
      {"chosen after a local type", kWindowsXp, {2, 1}, {IDYES}, {toLocal}},
      {"chosen after a network terminal without a server", kWindowsXp, {3, 1}, {IDYES}, {toNetwork, kNoServer}},
      {"the same on Vista, where the drive list showed", kWindowsVista, {3, 1}, {IDYES}, {toNetwork}},
      {"a No after a local type", kWindowsXp, {2, 3}, {IDYES, IDNO}, {toLocal, toNetwork}},
      {"a No after a network terminal without a server", kWindowsXp, {3, 2}, {IDYES, IDNO}, {toNetwork, kNoServer, toLocal}},
  };
  for (const BackToStart& c : cases) {
    SCOPED_TRACE(c.name);
    UseWindows(c.version);
    ScriptedMessageBoxes boxes(c.answers);
    auto form = Open();
    for (int position : c.picks) Pick(*form, Form::kCbTipoInst, position);
    EXPECT_EQ(boxes.Texts(), c.asked);
    // A No puts the list back on the start type, not on the type selected just before the
    // question.
    EXPECT_EQ(ui::ListIndex(form->Control(Form::kCbTipoInst)), 1);
    EXPECT_EQ(form->state().SelectedType, "SERVIDOR");
    EXPECT_EQ(form->state().TargetLocation, location_);
    EXPECT_EQ(Text(*form, Form::kTbUbic), location_);
    EXPECT_TRUE(Shown(*form, Form::kTbUbic));
    EXPECT_FALSE(Shown(*form, Form::kCbUbic));
    // Without a server the apply button was disabled, and in Vista mode the drive list stood in
    // for the text box; both must be undone on the way back.
    EXPECT_TRUE(Enabled(*form, Form::kCmdOK)) << "the window is not stuck";
  }
}

// A type choice followed by one way of choosing a location, and the location that must survive
// when the type list is left once more.
struct KeptChoice {
  const char* name;
  VersionRecord version;
  int type;                   // chosen first (answered Yes)
  std::string folder;         // then browsed to, when not empty
  int drive;                  // or picked in the drive list, when not -1
  std::string location;       // what stays
};

TEST_F(TypeChangerWindow, LeavingTheTypeListKeepsTheLocationChosen) {
  // No server anywhere: on Vista the drive named is taken even though its check refuses it.
  const KeptChoice cases[] = {
      {"a folder browsed to after a local type", kWindowsXp, 2, "D:\\Datos", -1, "D:\\Datos\\Tsl\\"},
      {"a folder browsed to at the start type", kWindowsXp, 1, "D:\\Datos", -1, "D:\\Datos\\Tsl\\"},
      {"a drive picked for a network terminal", kWindowsVista, 3, "", 12, "M:\\Tsl\\"},
  };
  for (const KeptChoice& c : cases) {
    SCOPED_TRACE(c.name);
    UseWindows(c.version);
    ScriptedMessageBoxes boxes({IDYES});
    auto form = Open();
    Pick(*form, Form::kCbTipoInst, c.type);
    if (!c.folder.empty()) {
      // The answer is read through a reference to the case. The function is replaced or cleared
      // only later, so the dialog must not be opened after the loop has ended.
      SetFolderDialogFunction([&](HWND, const std::string&, const std::string&) { return c.folder; });
      form->ChangeLocation();
    }
    if (c.drive >= 0) Pick(*form, Form::kCbUbic, c.drive);
    // Noted before the list is left, because the point is that leaving changes nothing, whatever
    // the button's state was.
    const bool applicable = Enabled(*form, Form::kCmdOK);
    form->ChooseType();  // the type list left again
    EXPECT_EQ(form->state().TargetLocation, c.location);
    EXPECT_EQ(Text(*form, Form::kTbUbic), c.location);
    EXPECT_EQ(Enabled(*form, Form::kCmdOK), applicable);
    // The script holds one Yes. Choosing position 1 is no change and leaves it unused; the other
    // types spend it on their question. Leaving the list again must not use one.
    EXPECT_EQ(boxes.Unused(), c.type == 1 ? 1u : 0u) << "no question either";
  }
}

TEST_F(TypeChangerWindow, ANetworkTerminalSearchesForTheServerOnce) {
  CreateServerShare("N:\\", true, false, false);
  // Two answers for three picks: going to the network type asks each time, returning to the start
  // type does not.
  ScriptedMessageBoxes boxes({IDYES, IDYES});
  auto form = Open();
  Pick(*form, Form::kCbTipoInst, 3);
  EXPECT_EQ(form->state().ServerLocation, "N:\\Tsl\\");
  EXPECT_EQ(form->state().TargetLocation, "N:\\Tsl\\");
  EXPECT_EQ(Text(*form, Form::kTbUbic), "N:\\Tsl\\");
  EXPECT_TRUE(Shown(*form, Form::kTbUbic));
  EXPECT_FALSE(Shown(*form, Form::kCbUbic));
  EXPECT_TRUE(Enabled(*form, Form::kCmdOK));

  // A second search would find another drive now.
  DeleteFileW(L"N:\\Tessa110r.ina");
  CreateServerShare("M:\\");
  Pick(*form, Form::kCbTipoInst, 1);  // back to the start type
  Pick(*form, Form::kCbTipoInst, 3);
  EXPECT_EQ(form->state().TargetLocation, "N:\\Tsl\\");
  EXPECT_EQ(Text(*form, Form::kTbUbic), "N:\\Tsl\\");
  // The same question twice and nothing else; no missing-server message after the second choice.
  EXPECT_EQ(boxes.Texts(), Texts(2, Question("SERVIDOR", "TERMINAL DE RED LOCAL")));
}

TEST_F(TypeChangerWindow, WithoutAServerOlderWindowsSaysSoAndDisablesApplying) {
  ScriptedMessageBoxes boxes({IDYES});
  auto form = Open();
  Pick(*form, Form::kCbTipoInst, 3);
  ASSERT_EQ(boxes.Texts(), (Texts{Question("SERVIDOR", "TERMINAL DE RED LOCAL"), kNoServer}));
  EXPECT_EQ(boxes.shown()[1].title, kCaption);
  EXPECT_EQ(boxes.shown()[1].flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
  // The terminal has no location at all now: the previous one belonged to the installation being
  // left and must not linger as the target.
  EXPECT_EQ(form->state().TargetLocation, "");
  EXPECT_EQ(Text(*form, Form::kTbUbic), "");
  EXPECT_TRUE(Shown(*form, Form::kTbUbic));
  EXPECT_FALSE(Shown(*form, Form::kCbUbic));
  EXPECT_FALSE(Enabled(*form, Form::kCmdOK));

  // Another folder does not make the change applicable.
  SetFolderDialogFunction([](HWND, const std::string&, const std::string&) { return std::string("D:\\Datos"); });
  form->ChangeLocation();
  EXPECT_EQ(form->state().TargetLocation, "D:\\Datos\\Tsl\\");
  // The target is filled in, but the button stays off, so having a location is not what enables it
  // here.
  EXPECT_FALSE(Enabled(*form, Form::kCmdOK));
}

TEST_F(TypeChangerWindow, WithoutAServerVistaOffersTheDrivesAndTakesTheOneChosen) {
  UseWindows(kWindowsVista);
  // The share is made and then stripped of its marker and its program after the window opens,
  // leaving M: without what the search recognises.
  CreateServerShare("M:\\");
  ScriptedMessageBoxes boxes({IDYES});
  auto form = Open();
  // Vista hides the mapped drives from the search; here the share is not marked as one.
  DeleteFileW(L"M:\\Tessa110r.ina");
  DeleteFileW(L"M:\\Tsl\\Tessa110.exe");
  Pick(*form, Form::kCbTipoInst, 3);
  EXPECT_EQ(boxes.Texts(), Texts{Question("SERVIDOR", "TERMINAL DE RED LOCAL")});
  // The text box and the drive list take turns in the same row; in Vista mode the list replaces
  // the box and the missing-server message is not shown.
  EXPECT_FALSE(Shown(*form, Form::kTbUbic));
  EXPECT_TRUE(Shown(*form, Form::kCbUbic));
  EXPECT_FALSE(Enabled(*form, Form::kCmdOK));
  EXPECT_EQ(form->state().TargetLocation, "");

  // A refused drive is still taken as its entry, after the check's message.
  Pick(*form, Form::kCbUbic, 2);
  EXPECT_EQ(boxes.Texts().back(), "La unidad C:\\ es un disco duro local y no es una unidad Conectada a Red");
  EXPECT_EQ(boxes.shown().back().title, kCaption);
  EXPECT_EQ(boxes.shown().back().flags, static_cast<UINT>(MB_ICONINFORMATION | MB_OK));
  EXPECT_EQ(boxes.shown().back().owner, form->handle());
  EXPECT_EQ(form->state().TargetLocation, "C:\\Tsl\\");
  EXPECT_EQ(Text(*form, Form::kTbUbic), "C:\\Tsl\\");
  EXPECT_TRUE(Enabled(*form, Form::kCmdOK));
  EXPECT_TRUE(Shown(*form, Form::kCbUbic));

  CreateServerShare("M:\\");
  // Counted beforehand so that an unchanged count proves M:, now a complete share again, passes
  // its check without a message.
  const size_t shown = boxes.shown().size();
  Pick(*form, Form::kCbUbic, 12);
  EXPECT_EQ(boxes.shown().size(), shown);
  EXPECT_EQ(form->state().TargetLocation, "M:\\Tsl\\");

  // Another folder puts the text box back in place of the drive list.
  SetFolderDialogFunction([](HWND, const std::string&, const std::string&) { return std::string("C:\\Otro"); });
  form->ChangeLocation();
  EXPECT_TRUE(Shown(*form, Form::kTbUbic));
  EXPECT_FALSE(Shown(*form, Form::kCbUbic));
}

// The drive list only has a meaning for a network terminal. Here the type is SERVIDOR, so a pick
// in it must hide the list, restore the text box and leave the target alone.
TEST_F(TypeChangerWindow, ADriveChoiceForAnotherTypeGoesBackToTheTypeList) {
  ScriptedMessageBoxes boxes;
  auto form = Open();
  SetForegroundWindow(form->handle());
  // Shown by hand, since the window does not offer the drive list for this type. The focus is
  // placed on it so that finding it on the type list afterwards proves ChooseDrive moved it.
  ui::ShowControl(form->Control(Form::kCbUbic), true);
  SetFocus(form->Control(Form::kCbUbic));
  Pick(*form, Form::kCbUbic, 12);
  EXPECT_EQ(GetFocus(), form->Control(Form::kCbTipoInst));
  EXPECT_FALSE(Shown(*form, Form::kCbUbic));
  EXPECT_TRUE(Shown(*form, Form::kTbUbic));
  EXPECT_EQ(form->state().TargetLocation, location_);
  EXPECT_EQ(boxes.Texts(), Texts{});
}

// The folder the dialog answers and the location the window must make of it.
struct Browsed {
  const char* answer;
  const char* location;
};

TEST_F(TypeChangerWindow, AnotherFolderGetsTslAppended) {
  // Tsl is added unless the last folder is already called that, compared without case and with the
  // spelling kept: "tsl" stays "tsl". The whole name counts, so Tsl2 still gets a Tsl inside it. A
  // final backslash, as in "D:\", is not doubled.
  for (const Browsed& browsed : {Browsed{"D:\\Datos", "D:\\Datos\\Tsl\\"}, Browsed{"D:\\Datos\\tsl", "D:\\Datos\\tsl\\"},
                                 Browsed{"D:\\Datos\\", "D:\\Datos\\Tsl\\"}, Browsed{"D:\\", "D:\\Tsl\\"},
                                 Browsed{"D:\\Datos\\Tsl2", "D:\\Datos\\Tsl2\\Tsl\\"}}) {
    SCOPED_TRACE(browsed.answer);
    ScriptedMessageBoxes boxes;
    auto form = Open();
    std::vector<std::string> asked;
    HWND owner = nullptr;
    SetFolderDialogFunction([&](HWND window, const std::string& title, const std::string& start) {
      owner = window;
      asked = {title, start};
      return std::string(browsed.answer);
    });
    form->ChangeLocation();
    EXPECT_EQ(owner, form->handle());
    // The dialog is handed an empty start folder, not the current location.
    EXPECT_EQ(asked, (Texts{"Selecciona de instalación del programa.", ""}));
    EXPECT_EQ(form->state().TargetLocation, browsed.location);
    EXPECT_EQ(Text(*form, Form::kTbUbic), browsed.location);
    EXPECT_EQ(form->state().SelectedType, "SERVIDOR");
  }
}

TEST_F(TypeChangerWindow, CancellingTheFolderDialogChangesNothing) {
  ScriptedMessageBoxes boxes;
  auto form = Open();
  // An empty answer means the dialog was cancelled; it must be recognised before Tsl is appended.
  SetFolderDialogFunction([](HWND, const std::string&, const std::string&) { return std::string(); });
  form->ChangeLocation();
  EXPECT_EQ(form->state().TargetLocation, location_);
  EXPECT_EQ(Text(*form, Form::kTbUbic), location_);
}

TEST_F(TypeChangerWindow, AFolderTheSettingsCannotHoldIsRefused) {
  ScriptedMessageBoxes boxes;
  auto form = Open();
  // Settings and registry keep ANSI text (code page 1252 here); Cyrillic does not fit, accents do.
  SetFolderDialogFunction([](HWND, const std::string&, const std::string&) { return std::string("D:\\Данные"); });
  form->ChangeLocation();
  // The message names the folder with Tsl already appended, so the check is made on the finished
  // location, before it is stored in the state or the text box.
  EXPECT_EQ(boxes.Texts(), Texts{"La carpeta D:\\Данные\\Tsl\\ no puede ser la ubicación del programa: su nombre tiene "
                                 "caracteres que no caben en la configuración de Windows. Elige otra carpeta."});
  EXPECT_EQ(boxes.shown()[0].flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
  EXPECT_EQ(form->state().TargetLocation, location_);
  EXPECT_EQ(Text(*form, Form::kTbUbic), location_);

  // The counterpart: ñ exists in code page 1252, so this folder is accepted, and the box count
  // stays at the one refusal.
  SetFolderDialogFunction([](HWND, const std::string&, const std::string&) { return std::string("D:\\Año"); });
  form->ChangeLocation();
  EXPECT_EQ(form->state().TargetLocation, "D:\\Año\\Tsl\\");
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(TypeChangerWindow, FocusMarksTheCaptionOfTheDriveListAndSelectsTheOtherFieldsText) {
  ScriptedMessageBoxes boxes;
  auto form = Open();
  HWND caption = form->Control(Form::kLbUbic);
  COLORREF back, text;

  // The events are called directly, so no real focus is needed. For the drive list the mark is on
  // its caption, which turns yellow on black and must return to its resting colours.
  form->FieldGotFocus(Form::kCbUbic);
  ASSERT_TRUE(ui::ControlColours(caption, back, text));
  EXPECT_EQ(back, RGB(0, 0, 0));
  EXPECT_EQ(text, RGB(255, 255, 128));
  form->FieldLostFocus(Form::kCbUbic);
  ASSERT_TRUE(ui::ControlColours(caption, back, text));
  EXPECT_EQ(back, RGB(0, 0, 128));
  EXPECT_EQ(text, RGB(255, 255, 255));

  HWND field = form->Control(Form::kTbUbic);
  // The selection is emptied first, so a full one afterwards can only come from FieldGotFocus.
  SendMessageW(field, EM_SETSEL, 0, 0);
  form->FieldGotFocus(Form::kTbUbic);
  DWORD start = 0, end = 0;
  SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  // The field counts characters and size() counts bytes; they agree because location_ is plain
  // ASCII.
  EXPECT_EQ(end, location_.size());
  form->FieldLostFocus(Form::kTbUbic);
  ASSERT_TRUE(ui::ControlColours(caption, back, text));
  EXPECT_EQ(back, RGB(0, 0, 128));
  EXPECT_EQ(text, RGB(255, 255, 255));
}

TEST_F(TypeChangerWindow, WithoutTheDaoLibrariesApplyingEndsBeforeStartingWithTheFilesWhereRecorded) {
  // No DAO registration and no common-files folder: the standard folder holds no library.
  ASSERT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shared Tools\\Dao350"));
  const std::wstring versionKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
  // Has to be created before the next line deletes the value, since it is there to hold what was
  // stored.
  SavedValue commonFiles(HKEY_LOCAL_MACHINE, versionKey, L"CommonFilesDir");
  DeleteValue(HKEY_LOCAL_MACHINE, versionKey, L"CommonFilesDir");
  // Gives the apply a file to copy, so the copy can be compared with its source at the end.
  CreateFileAt(location_ + "Tessa110.exe");
  RecordedProgramStarts starts;
  ScriptedMessageBoxes boxes;
  auto form = Open();
  SetFolderDialogFunction([](HWND, const std::string&, const std::string&) { return std::string("C:\\Nuevo"); });
  // Moving to another folder is what makes the apply copy files; the type stays SERVIDOR.
  form->ChangeLocation();
  form->ApplyChanges();
  ASSERT_EQ(boxes.Texts(), Texts{"No ha sido posible localizar la librería DAO 3.60"});
  EXPECT_EQ(boxes.shown()[0].title, "Verificación de Librerías");
  // The missing library ends the program: the window closes and nothing is started, although the
  // new location has already been recorded.
  EXPECT_FALSE(form->IsOpen());
  EXPECT_EQ(starts.started(), Texts{});
  // The check comes after the records, and the records after the copies: the folder recorded
  // holds the program.
  EXPECT_EQ(ReadIniValue("Tessa110.ina", "Tessa110", "Ubicacion"), "C:\\Nuevo\\Tsl\\");
  EXPECT_EQ(ReadWholeFile("C:\\Nuevo\\Tsl\\Tessa110.exe"), ReadWholeFile(location_ + "Tessa110.exe"));
  RemoveTree("C:\\Nuevo");
  RemoveTree(location_);
}

// Once the installation is recorded, an error raised while its shortcuts are made leaves it
// recorded: the apply goes on to the next program and says nothing was lost.
TEST_F(TypeChangerWindow, AShortcutMakerFailingWithAnErrorDoesNotStopTheApply) {
  int calls = 0;
  // Accepts whatever arguments it is called with and counts the call before it throws. A maker
  // that threw at every shortcut would be counted more than once if the step went on.
  SetShellLinkMaker([&](auto&&...) -> long {
    ++calls;
    throw std::runtime_error("acceso directo ilegible");
  });
  RecordedProgramStarts starts;
  ScriptedMessageBoxes boxes;
  auto form = Open();
  form->ApplyChanges();
  // Reset here because the fixture's destructor does not clear this function, and the lambda
  // refers to the local counter.
  SetShellLinkMaker(nullptr);
  EXPECT_EQ(boxes.Texts(), Texts{});
  EXPECT_EQ(calls, 1) << "the first error ends the shortcuts step";
  EXPECT_FALSE(form->IsOpen());
  // These records are present despite the error, and the installed program is still started from
  // location_ as the last step.
  EXPECT_EQ(ReadIniValue("Tessa110.ina", "Tessa110", "ManejoEspecial"), "Tessa110");
  EXPECT_EQ(ReadIniValue("Tessa110.ina", "TabTarif", "Ubicacion"), ParentFolderOf(location_));
  EXPECT_EQ(starts.started(), Texts{location_ + "Tessa110.exe"});
}

TEST_F(TypeChangerWindow, CancelEndsTheProgramWithoutWritingAnything) {
  const std::string settings = ReadWholeFile(WindowsFolder() + "Tessa110.ina");
  ScriptedMessageBoxes boxes({IDYES});
  auto form = Open();
  // A change is accepted first, so Cancel has something to discard: the choice lives only in the
  // window's state until it is applied.
  Pick(*form, Form::kCbTipoInst, 0);
  form->Cancel();
  EXPECT_FALSE(form->IsOpen());
  EXPECT_EQ(ReadWholeFile(WindowsFolder() + "Tessa110.ina"), settings);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kProgramKey));
}

}  // namespace
