// The verifier's start routine run in this process: message boxes answered by script, program
// starts recorded, the Windows version and the clock given, real settings, registry and files.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "base/app_error.h"
#include "base/clock.h"
#include "base/ole_date.h"
#include "base/text.h"
#include "common/path_text.h"
#include "common/program_entry.h"
#include "common/windows_version.h"
#include "install/modInstalar.h"
#include "tests/support/recorded_program_starts.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/verifier/verifier_machine.h"
#include "verifier/modVerif.h"

namespace {

using Texts = std::vector<std::string>;

// Compared with the whole text of the box, line break included.
const char* const kRepairFailure =
    "No fue posible reparar la instalación de Tessaline v 1.10: el registro del programa o su configuración en "
    "Tessa110.ina no se pudieron guardar.\r\nModificar el registro de Windows puede requerir permisos de "
    "administrador.";

// The routine runs inside the test process, so the Windows version, the clock and the shortcut
// maker are replaced through process-wide hooks. The destructor withdraws them, then starts_ goes,
// and machine_ is destroyed last and cleans the machine.
class VerifierRoutine : public ::testing::Test {
 protected:
  VerifierRoutine() {
    // Fixed so that the result does not depend on the machine running the test. With version 5.1
    // the default folder is kStandardFolder, which the test with the locked settings file relies
    // on.
    SetVersionRecordFunction([](VersionRecord& record) {
      record = {.majorVersion = 5, .minorVersion = 1, .buildNumber = 2600, .platformId = 2};
      return true;
    });
    // A minute before midnight: the date is recorded without the time.
    SetClock([] { return MakeOleDate({.year = 2012, .month = 3, .day = 14, .hour = 23, .minute = 59}); });
  }
  ~VerifierRoutine() override {
    SetVersionRecordFunction(nullptr);
    SetClock(nullptr);
    // Only one test sets this hook, with a lambda that refers to its own local counter, so it must
    // not outlast that test.
    SetShellLinkMaker(nullptr);
  }

  void InstallAs(const std::string& type) const {
    VerifierMachine::PlaceMainProgram(machine_.programFolder());
    VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "TipoSeguridad", type);
    VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "Ubicacion", machine_.programFolder());
  }

  std::string MainProgram() const { return machine_.programFolder() + "Tessa110.exe"; }

  VerifierMachine machine_;
  RecordedProgramStarts starts_;
};

// Keeps the user's decimal separator and puts it back at the end.
class DecimalSeparator {
 public:
  // The separator is a setting of the user's account and not of this process, so it is saved
  // before it is changed and must be put back even when a check fails.
  explicit DecimalSeparator(const wchar_t* separator) {
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_, 8);
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator);
  }
  ~DecimalSeparator() { SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_); }
  // A copy would write the separator back a second time, perhaps over a newer one.
  DecimalSeparator(const DecimalSeparator&) = delete;
  DecimalSeparator& operator=(const DecimalSeparator&) = delete;

 private:
  wchar_t saved_[8] = {};
};

TEST_F(VerifierRoutine, TheVersionTakesTheUsersDecimalSeparatorAndTheDateIsToday) {
  InstallAs("MONOUSUARIO");
  ScriptedMessageBoxes boxes;
  {
    // The block ends before the checks, so the user's own separator is back by then.
    DecimalSeparator comma(L",");
    StartVerifier();
  }
  EXPECT_EQ(boxes.Texts(), Texts{});
  EXPECT_EQ(VerifierMachine::Setting("Tessa110.ina", "Tessa110", "Version"), "1,1");
  // The clock stands at 23:59 on the 14th; a date rounded up from the time would give the 15th.
  EXPECT_EQ(VerifierMachine::Setting("Tessa110.ina", "Instalacion", "FechaUltimaInst"), "14 de Marzo del 2012");
  EXPECT_EQ(starts_.started(), Texts{MainProgram()});
}

TEST_F(VerifierRoutine, WhatEarlierVersionsLeftIsRemovedAndNothingElse) {
  InstallAs("MONOUSUARIO");
  const std::string group = VerifierMachine::GroupFolder();
  MakeFolder(group);
  MakeFolder(group + "Desinstalar");
  const Texts removed = {group + "Tessaline 1.00.lnk", group + "Desinstalar  Tessaline 1.00.lnk",
                         group + "Desinstalar\\Desinstalar  Tessaline 1.00.lnk",
                         machine_.programFolder() + kOtherProductExecutable};
  // Near misses of the removed names: another program's links, a copy with a suffix and another
  // file in the program folder. They stay only if the names are matched exactly.
  const Texts kept = {group + "Otro programa.lnk", group + "Desinstalar\\Desinstalar  Otro programa.lnk",
                      group + "Tessaline 1.00 (copia).lnk", machine_.programFolder() + "Factu95.ini"};
  for (const std::string& file : removed) WriteWholeFile(file, "antes");
  for (const std::string& file : kept) WriteWholeFile(file, "antes");
  // Hidden and read-only files go as well.
  SetFileAttributesW(Widen(removed[2]).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
  // Index 2 is the shortcut in the subfolder and index 3 the executable in the program folder, so
  // reordering the list above moves these attributes to other files.
  SetFileAttributesW(Widen(removed[3]).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  ScriptedMessageBoxes boxes;

  StartVerifier();

  EXPECT_EQ(boxes.Texts(), Texts{});
  for (const std::string& file : removed) EXPECT_FALSE(PathExists(file)) << file;
  for (const std::string& file : kept) EXPECT_EQ(ReadWholeFile(file), "antes") << file;
  EXPECT_EQ(starts_.started(), Texts{MainProgram()});
}

TEST_F(VerifierRoutine, ASettingsFileHeldByAnotherProgramFailsTheRepairAndTheMainProgramStillStarts) {
  InstallAs("SERVIDOR");
  VerifierMachine::PlaceMainProgram(kStandardFolder);
  // Differs from the SERVIDOR in Tessa110.ina, which cannot be read during the run.
  VerifierMachine::SetSetting("Velmora.INI", "Tessa110", "TipoSeguridad", "MONOUSUARIO");
  const std::string makerSettings = VerifierMachine::SettingsText("Velmora.INI");
  ScriptedMessageBoxes boxes;
  {
    // Unreadable too: the type comes from Velmora.INI and the folder is the default, where a
    // main program is.
    LockedFile held(WindowsFolder() + "Tessa110.ina");
    // Without the lock the repair would succeed and the checks below would say nothing about a
    // held file.
    ASSERT_TRUE(held.held());
    StartVerifier();
  }
  ASSERT_EQ(boxes.Texts(), Texts{kRepairFailure});
  EXPECT_EQ(boxes.shown()[0].title, "Verificación de Instalación de Tessaline v 1.10");
  EXPECT_EQ(boxes.shown()[0].flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
  // Read after the lock is released: the folder is still the one InstallAs wrote, not the default
  // the run fell back to.
  EXPECT_EQ(VerifierMachine::Setting("Tessa110.ina", "Tessa110", "Ubicacion"), machine_.programFolder());
  EXPECT_EQ(VerifierMachine::Setting("Tessa110.ina", "Tessa110", "Version"), "");
  EXPECT_EQ(VerifierMachine::SettingsText("Velmora.INI"), makerSettings);
  // The repair stopped before the shortcuts.
  EXPECT_EQ(VerifierMachine::GroupLinks(), Texts{});
  EXPECT_EQ(starts_.started(), Texts{kStandardFolder + "Tessa110.exe"});
}

TEST_F(VerifierRoutine, AShortcutMakerFailingWithAnErrorDoesNotStopTheRepair) {
  InstallAs("MONOUSUARIO");
  // Serves as a probe: it is removed in a step after the shortcuts, so its absence at the end
  // shows that the repair went on.
  WriteWholeFile(machine_.programFolder() + kOtherProductExecutable, "MZ");
  int calls = 0;
  SetShellLinkMaker([&](const std::string&, const std::string&, const std::string&, const std::string&, long,
                        const std::string&) -> long {
    ++calls;
    throw AppError{53, "No se encontró el archivo: 'vb6stkit.dll'"};
  });
  ScriptedMessageBoxes boxes;

  StartVerifier();

  EXPECT_EQ(boxes.Texts(), Texts{});
  // A full repair makes several shortcuts, so a maker called for each of them would count more
  // than one.
  EXPECT_EQ(calls, 1) << "the first error ends the shortcuts step";
  EXPECT_EQ(VerifierMachine::Setting("Tessa110.ina", "TabTarif", "Ubicacion"), ParentOfFolder(machine_.programFolder()));
  EXPECT_FALSE(PathExists(machine_.programFolder() + kOtherProductExecutable)) << "the later steps ran";
  EXPECT_EQ(starts_.started(), Texts{MainProgram()});
}

TEST_F(VerifierRoutine, AnUnexpectedErrorInTheStartRoutineIsReportedAndStartsNothing) {
  InstallAs("MONOUSUARIO");
  const std::string before = VerifierMachine::SettingsText("Tessa110.ina");
  // Thrown from the version query, outside the errors the repair handles itself. A standard
  // exception is reported as error 5 with its own text.
  SetVersionRecordFunction([](VersionRecord&) -> bool { throw std::runtime_error("versión ilegible"); });
  ScriptedMessageBoxes boxes;

  StartVerifier();

  ASSERT_EQ(boxes.Texts(), Texts{"Error al verificar la instalación de Tessaline v 1.10\r\nError # 5; versión ilegible"});
  // Not the title of the failed repair, which reads "Verificación de Instalación" without "la".
  EXPECT_EQ(boxes.shown()[0].title, "Verificación de la instalación de Tessaline v 1.10");
  EXPECT_EQ(boxes.shown()[0].flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
  EXPECT_EQ(VerifierMachine::SettingsText("Tessa110.ina"), before);
  // Unlike a failed repair, after which the main program still starts.
  EXPECT_EQ(starts_.started(), Texts{});
}

// A program folder written without its final backslash, in the settings file or in the
// registry, names the folder: the repair works in it and records it with its backslash.
TEST_F(VerifierRoutine, AProgramFolderWithoutItsBackslashIsRepairedInPlace) {
  const std::string folder = machine_.programFolder();
  struct Case {
    const char* name;
    std::function<void()> record;
  } cases[] = {
      {"settings file",
       [&] {
         VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "TipoSeguridad", "MONOUSUARIO");
         VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "Ubicacion", RemoveTrailingBackslash(folder));
       }},
      {"registry",
       [&] {
         VerifierMachine::SetRegistryValue("TipoSeguridad", "MONOUSUARIO");
         // Tessa110.ina holds nothing in this case, so both type and folder can come only from the
         // registry.
         VerifierMachine::SetRegistryValue("Ubicacion", RemoveTrailingBackslash(folder));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases share one machine; without this the settings repaired in the first would be the
    // source for the second.
    VerifierMachine::Clean();
    VerifierMachine::PlaceMainProgram(folder);
    c.record();
    // starts_ keeps adding up over the cases, so only the entries after this count belong to the
    // current one.
    const size_t startsBefore = starts_.started().size();
    ScriptedMessageBoxes boxes;

    StartVerifier();

    EXPECT_EQ(boxes.Texts(), Texts{});
    VerifierMachine::ExpectRepaired("MONOUSUARIO", folder, "14 de Marzo del 2012");
    // Joined without the backslash, a folder C:\X would give C:\XEmpresas beside it instead of
    // C:\X\Empresas.
    EXPECT_FALSE(PathExists(RemoveTrailingBackslash(folder) + "Empresas"));
    EXPECT_FALSE(PathExists(RemoveTrailingBackslash(folder) + "Resp"));
    EXPECT_EQ(Texts(starts_.started().begin() + startsBefore, starts_.started().end()), Texts{MainProgram()});
  }
}

// The program as its entry point runs it: an exception of no kind the start routine knows
// (thrown as refusal 302 is shown) ends in one error box titled with the product.
TEST_F(VerifierRoutine, AnUnexpectedFailureEndsInOneErrorBox) {
  struct ForeignFailure {};
  // Nothing is installed here, which is what brings up the refusal whose box is made to fail.
  ScriptedMessageBoxes boxes;
  boxes.FailNextBox(std::make_exception_ptr(ForeignFailure{}));

  // Goes through the entry point and not StartVerifier, because the last catch for unknown
  // exceptions is tested here.
  EXPECT_NO_THROW(RunVerifierProgram({}));

  // The refusal's box failed while being shown and is not among the texts; only the closing box
  // is.
  ASSERT_EQ(boxes.Texts(), Texts{std::string(kUnexpectedEndText) + "\r\nError # 5; Error desconocido"});
  EXPECT_EQ(boxes.shown()[0].title, "Tessaline");
  EXPECT_EQ(boxes.shown()[0].flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
  EXPECT_EQ(starts_.started(), Texts{});
}

TEST_F(VerifierRoutine, MissingDaoLibrariesEndTheProgramBeforeAnythingIsStarted) {
  const std::wstring currentVersion = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
  // Taken before the value is deleted, so that it holds the original. Other programs on the
  // machine use this value too.
  SavedValue commonFiles(HKEY_LOCAL_MACHINE, currentVersion, L"CommonFilesDir");
  DeleteValue(HKEY_LOCAL_MACHINE, currentVersion, L"CommonFilesDir");
  InstallAs("MONOUSUARIO");
  ScriptedMessageBoxes boxes;

  // The end of the program arrives as an exception, which lets the test go on and look at what was
  // done.
  EXPECT_THROW(StartVerifier(), ProgramEnd);

  EXPECT_EQ(boxes.Texts(), Texts{"No ha sido posible localizar la librería DAO 3.60"});
  EXPECT_EQ(VerifierMachine::GroupLinks().size(), 3u) << "the repair had got as far as the shortcuts";
  EXPECT_EQ(starts_.started(), Texts{});
}

}  // namespace
