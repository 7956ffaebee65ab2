// Tsl110_EMS.exe run from a command line, as an administrator's script runs it: /cargar:FOLDER
// /silencioso stores the folder's companies that the catalogue lacks, with no window at all.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

#include "base/text.h"
#include "common/path_text.h"
#include "tests/catalogue_loader/loader_fixture.h"
#include "tests/support/change_record_file.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/robot.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;
using Texts = std::vector<std::string>;

const char* const kProgram = "Tsl110_EMS.exe";
// The window's toolbar and its commands (frmEMS_Cargar.h).
const char* const kPressExplorar = "press 100 202";
const char* const kPressGuardar = "press 100 201";

// A catalogue row without what differs from one run to the next (its number, when it was added).
std::string RowFields(const CatalogueRow& row) {
  // Joins the fields with "|" so that two rows compare as one string and a mismatch prints the
  // whole row. The location is a full path, so two results are comparable only when both come from
  // the same fixture's folders.
  return row.name + "|" + row.rfc + "|" + row.file + "|" + row.location + "|" + row.identifier + "|" + row.selected +
         "|" + row.status + "|" + row.special + "|" + row.latestInvoice + "|" + std::to_string(row.fiscalYear) + "|" +
         std::to_string(row.declarations) + "|" + (row.inUse ? "en uso" : "libre");
}

// Holds one installation, one source folder and one record folder, all separate, so a company
// loaded from the source has to be copied into Empresas\. GoogleTest builds a new instance for
// each test. Tests that run several cases call Reset between them, because the runs change the
// catalogue and the folders.
class LoaderCommandLine : public ::testing::Test {
 protected:
  // The company folder has to exist before Reset, which lists its files and creates Cuatro's file
  // in it.
  void SetUp() override {
    install_.CreateMainProgram();
    MakeFolder(CompanyFolder());
    Reset();
  }

  // Ends with a backslash, so callers append a file name directly.
  std::string CompanyFolder() const { return install_.programFolder() + "Empresas\\"; }
  std::string Source() const { return source_.path(); }
  // The record lies outside the source folder, so the program's scan does not meet it and Reset's
  // sweep of that folder does not touch it. The accented name makes each run with a record pass a
  // non-ASCII path on its command line.
  std::string RecordPath() const { return records_.path() + "bitácora.txt"; }

  // The catalogue with the company "Cuatro" only, an empty Empresas\ but for Cuatro's file, and
  // the source folder with three companies the catalogue lacks: two regular files, one backup.
  void Reset() {
    // The results are ignored because either file may be absent, as the record is before the first
    // run. Deleting the record ensures that what a test reads afterwards was written by its own
    // run.
    DeleteFileW(Widen(install_.CataloguePath()).c_str());
    DeleteFileW(Widen(RecordPath()).c_str());
    // Empties both folders of whatever the previous run or case left there: copies, damaged files,
    // extra companies. FilesBelow gives names relative to the folder, hence the prefix.
    for (const std::string& folder : {CompanyFolder(), Source()})
      for (const auto& [name, contents] : FilesBelow(folder)) DeleteFileW(Widen(folder + name).c_str());
    sample::CreateCompanyFile(CompanyFolder() + "TsleCuatro.md_", {.name = "Cuatro", .guid = "ID-Cuatro"});
    // The row carries the same identifier as the file just created and points to it, so the
    // catalogue and the folder agree at the start.
    install_.CreateCatalogue({.companies = {{"Cuatro", "ID-Cuatro", CompanyFolder() + "TsleCuatro.md_"}}});
    sample::CreateCompanyFile(Source() + "TsleUno.md_", {.name = "Uno", .guid = "ID-Uno"});
    sample::CreateCompanyFile(Source() + "TsleDos.md_", {.name = "Dos", .fiscalYear = 2025, .guid = "ID-Dos"});
    // The backup differs from the two regular files by its prefix: TslrE instead of Tsle. Once
    // loaded, its copy is expected under the regular name, TsleTres.md_.
    sample::CreateCompanyFile(Source() + "TslrETres.md_", {.name = "Tres", .guid = "ID-Tres"});
  }

  // "SRC" stands for the source folder, "REC" for the record's file.
  RobotRun Run(std::vector<std::string> arguments, const std::vector<std::string>& script = {},
               const std::string& folder = "") {
    // The arguments were taken by value, so the caller's list keeps its "SRC" and "REC" marks. A
    // mark may be only part of an argument: "/cargar:SRCno existe\" becomes the source path
    // followed by "no existe\". For the record, the first 10 characters, "/bitacora:" in whatever
    // letter case, are kept and only the rest is replaced.
    for (std::string& argument : arguments) {
      const size_t at = argument.find("SRC");
      if (at != std::string::npos) argument.replace(at, 3, Source());
      // Any spelling of /bitacora:REC: the record is the test's own file, never one in the
      // programs' folder.
      if (EqualsIgnoringCase(argument, "/bitacora:REC")) argument = argument.substr(0, 10) + RecordPath();
    }
    // The robot's own success is checked here for each run, without stopping the test. The
    // program's exit code is left to the caller, since many cases expect one other than 0.
    RobotRun run = RunWithRobot(kProgram, script, {.arguments = arguments, .folder = folder});
    EXPECT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
    return run;
  }

  // The expected lists are compared in order and are written by name: a catalogue created with
  // Cuatro and then Cinco is expected as Cinco, Cuatro.
  Texts CatalogueNames() const { return CatalogueNamesOf(install_.CataloguePath()); }
  // FilesBelow gives a map keyed by name, so the list comes out sorted and the expected lists must
  // be sorted too.
  Texts CompanyFiles() const {
    Texts names;
    for (const auto& [name, contents] : FilesBelow(CompanyFolder())) names.push_back(name);
    return names;
  }

  InstallationFixture install_;
  TempFolder source_, records_;
};

// Each case starts from the state Reset leaves and is checked for its exit code, the catalogue,
// the company folder and the windows shown, plus the record where one was asked for.
TEST_F(LoaderCommandLine, CommandLinesAndTheirOutcomes) {
  const Texts kLoaded = {"Cuatro", "Dos", "Tres", "Uno"}, kUntouched = {"Cuatro"};
  // Tres comes from TslrETres.md_ in the source, so this list also checks that a backup's copy
  // gets the regular prefix.
  const Texts kCopied = {"TsleCuatro.md_", "TsleDos.md_", "TsleTres.md_", "TsleUno.md_"};
  const Texts kNoCopy = {"TsleCuatro.md_"};
  // Lies in the record folder because Reset empties the source folder but not this one, so the
  // file is still there when its case comes up.
  WriteWholeFile(records_.path() + "notas.txt", "un archivo, no una carpeta");
  // The cases that end 2 are refused command lines: the catalogue and the company folder must stay
  // as they were and no box may tell of the refusal, even when /silencioso itself is what is
  // lacking. Only /? shows a box, and it ends 0.
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> script;  // the robot's answers: none for a run that shows nothing
    int exitCode;
    Texts catalogue, companyFiles;
    std::string box;  // the text a box shows first; empty when no window may appear
  } cases[] = {
      {"load", {"/cargar:SRC", "/silencioso"}, {}, 0, kLoaded, kCopied, ""},
      {"letter case ignored, with a record", {"/SILENCIOSO", "/Cargar:SRC", "/BITACORA:REC"}, {}, 0, kLoaded, kCopied, ""},
      {"folder without its backslash", {"/cargar:" + RemoveTrailingBackslash(Source()), "/silencioso"}, {}, 0, kLoaded,
       kCopied, ""},
      {"/cargar without its folder", {"/cargar", "/silencioso"}, {}, 2, kUntouched, kNoCopy, ""},
      {"/cargar without /silencioso: no box either", {"/cargar:SRC"}, {}, 2, kUntouched, kNoCopy, ""},
      {"/silencioso without /cargar", {"/silencioso"}, {}, 2, kUntouched, kNoCopy, ""},
      {"a folder that does not exist", {"/cargar:SRCno existe\\", "/silencioso"}, {}, 2, kUntouched, kNoCopy, ""},
      {"a file, not a folder", {"/cargar:" + records_.path() + "notas.txt", "/silencioso"}, {}, 2, kUntouched,
       kNoCopy, ""},
      {"unknown argument", {"/cargar:SRC", "/silencioso", "/todas"}, {}, 2, kUntouched, kNoCopy, ""},
      {"/cargar twice", {"/cargar:SRC", "/cargar:SRC", "/silencioso"}, {}, 2, kUntouched, kNoCopy, ""},
      {"usage", {"/?"}, {"answer OK"}, 0, kUntouched, kNoCopy, "Tsl110_EMS.exe [/cargar:CARPETA /silencioso]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RobotRun run = Run(c.arguments, c.script);
    EXPECT_EQ(run.programExitCode, c.exitCode) << run.log;
    EXPECT_EQ(CatalogueNames(), c.catalogue);
    // Looks for the mark in the case's own arguments, which Run did not alter. Letter case is
    // ignored because one case spells it "/BITACORA:REC".
    const bool recorded = std::any_of(c.arguments.begin(), c.arguments.end(),
                                      [](const std::string& a) { return EqualsIgnoringCase(a, "/bitacora:REC"); });
    if (recorded) {
      const ChangeRecordFile record = ReadChangeRecord(RecordPath());
      EXPECT_EQ(record.problem, "");
      EXPECT_THAT(record.Outcome(), StartsWith("código de salida " + std::to_string(c.exitCode)));
    }
    EXPECT_EQ(CompanyFiles(), c.companyFiles);
    if (c.box.empty()) {
      EXPECT_THAT(run.windows, IsEmpty()) << run.log;
    } else {
      // A fatal check, since the next lines index the first dialog and there may be none.
      ASSERT_EQ(run.dialogs.size(), 1u) << run.log;
      EXPECT_THAT(run.dialogs[0].text, StartsWith(c.box));
      EXPECT_EQ(run.dialogs[0].title, "Tessaline");
    }
    // Comes after the checks, as it deletes the catalogue, copies and record they read. SetUp has
    // already done the same for the first case.
    Reset();
  }
}

// A relative folder has to be resolved against the current folder and recognised as the company
// folder. Otherwise the files would be copied onto themselves or the row would hold a path that
// depends on where the program was started.
TEST_F(LoaderCommandLine, AFolderGivenFromTheCurrentFolderIsTheSameFolder) {
  // Empresas\ itself, named from the program folder: its files are stored where they are, no copy.
  sample::CreateCompanyFile(CompanyFolder() + "TsleCinco.md_", {.name = "Cinco", .guid = "ID-Cinco"});
  // The last argument is the folder the program is started in, which gives "Empresas" its meaning.
  const RobotRun run = Run({"/cargar:Empresas", "/silencioso"}, {}, install_.programFolder());
  EXPECT_EQ(run.programExitCode, 0) << run.log;
  EXPECT_THAT(run.windows, IsEmpty());
  EXPECT_EQ(CompanyFiles(), (Texts{"TsleCinco.md_", "TsleCuatro.md_"}));
  // Without this flag the test would pass with no row for Cinco, because the location check inside
  // the loop would never run.
  bool found = false;
  for (const CatalogueRow& row : CatalogueRowsOf(install_.CataloguePath())) {
    if (row.name != "Cinco") continue;
    found = true;
    // The full path is expected, although the command line gave only "Empresas".
    EXPECT_EQ(row.location, CompanyFolder() + "TsleCinco.md_");
  }
  EXPECT_TRUE(found);
}

// Compares the complete list of changes, so a missing line fails the test as much as an extra one.
// Four companies give a file line and a row line each, and Seis one more for its new identifier: 9
// lines.
TEST_F(LoaderCommandLine, TheRecordHoldsEveryRowAddedEveryFileCopiedAndTheOutcome) {
  // A file without an identifier gets one written into it: a change too.
  sample::CreateCompanyFile(Source() + "TsleSeis.md_", {.name = "Seis"});
  const RobotRun run = Run({"/cargar:SRC", "/silencioso", "/bitacora:REC"});
  ASSERT_EQ(run.programExitCode, 0) << run.log;
  EXPECT_THAT(run.windows, IsEmpty());
  // The identifier is made during the run, so it can't be written into the test. It is read back
  // from the source file and then expected in both the row's line and the identifier's line.
  const std::string seis = StoredIdentifier(Source() + "TsleSeis.md_");
  ASSERT_NE(seis, "<Null>");
  const ChangeRecordFile record = ReadChangeRecord(RecordPath());
  ASSERT_EQ(record.problem, "");
  Texts changes = record.Changes();
  // Both lists are sorted before comparing, so the test does not depend on the order in which the
  // program handles the companies.
  std::sort(changes.begin(), changes.end());
  Texts expected;
  // The first element spells out the tuple type and the others take theirs from it. With bare
  // braces throughout, the loop would not compile.
  for (const auto& [file, name, identifier] :
       {std::tuple<std::string, std::string, std::string>{"TsleUno.md_", "Uno", "ID-Uno"},
        {"TsleDos.md_", "Dos", "ID-Dos"}, {"TsleSeis.md_", "Seis", seis}, {"TslrETres.md_", "Tres", "ID-Tres"}}) {
    // The fourth character tells a backup from a regular file. "TslrETres.md_" has 'r' there, so 5
    // characters are dropped and "Tsle" + "Tres.md_" remains; "TsleUno.md_" has 'e', drops 4 and
    // comes out unchanged.
    const std::string copy = "Tsle" + file.substr(file[3] == 'r' ? 5 : 4);
    // A change reads as what, old value, "->", new value. The old value is empty for something
    // new, which leaves two spaces before the arrow.
    expected.push_back("archivo " + CompanyFolder() + copy + ":  -> copiado de " + Source() + file);
    expected.push_back("fila del catálogo " + name + " (" + identifier + "):  -> agregada");
  }
  // The path is the source's, not the copy's: the identifier is written into the file in the
  // folder being loaded.
  expected.push_back("DatosGenerales.GUID_EMS de " + Source() + "TsleSeis.md_:  -> " + seis);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(changes, expected);
  // Reset's three companies plus Seis.
  EXPECT_THAT(record.Messages(), ElementsAre("Se cargaron 4 empresas al catálogo."));
  EXPECT_EQ(record.Outcome(), "código de salida 0: terminado");
  for (const RecordLine& line : record.lines) EXPECT_EQ(line.program, "Tsl110_EMS");
}

// Loads the same folder twice. The second run must end 0, change neither rows nor files, and still
// write a record that says why there was nothing to do.
TEST_F(LoaderCommandLine, CompaniesAlreadyInTheCatalogueAreLeftAndNothingIsToDo) {
  const RobotRun first = Run({"/cargar:SRC", "/silencioso"});
  // If the first run stored nothing, the second would not be facing companies already in the
  // catalogue.
  ASSERT_EQ(first.programExitCode, 0) << first.log;
  const std::vector<CatalogueRow> before = CatalogueRowsOf(install_.CataloguePath());
  const Texts filesBefore = CompanyFiles();

  const RobotRun second = Run({"/cargar:SRC", "/silencioso", "/bitacora:REC"});
  EXPECT_EQ(second.programExitCode, 0) << second.log;
  EXPECT_THAT(second.windows, IsEmpty());
  const std::vector<CatalogueRow> after = CatalogueRowsOf(install_.CataloguePath());
  // Fatal, because the loop uses one index for both lists.
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(RowFields(after[i]), RowFields(before[i]));
  EXPECT_EQ(CompanyFiles(), filesBefore);
  const ChangeRecordFile record = ReadChangeRecord(RecordPath());
  ASSERT_EQ(record.problem, "");
  EXPECT_THAT(record.Changes(), IsEmpty());
  EXPECT_THAT(record.Messages(), ElementsAre("Todas las empresas de la carpeta ya están en el catálogo."));
  EXPECT_EQ(record.Outcome(), "código de salida 0: terminado");
}

// The others are stored, but a company asked for was not: the run ends 3 and names it, and the
// next run does not claim that the folder's companies are all in the catalogue.
TEST_F(LoaderCommandLine, AFileThatCannotBeOpenedIsSkippedAndNamed) {
  // The name follows the pattern of a company file, so the scan takes it up, and the failure comes
  // only on opening it.
  WriteWholeFile(Source() + "TsleRoto.md_", "esto no es una base de datos");
  const RobotRun run = Run({"/cargar:SRC", "/silencioso", "/bitacora:REC"});
  EXPECT_EQ(run.programExitCode, 3) << run.log;
  EXPECT_THAT(run.windows, IsEmpty());
  EXPECT_EQ(CatalogueNames(), (Texts{"Cuatro", "Dos", "Tres", "Uno"}));
  // The damaged file must not be copied either: Roto is missing here as well as from the
  // catalogue.
  EXPECT_EQ(CompanyFiles(), (Texts{"TsleCuatro.md_", "TsleDos.md_", "TsleTres.md_", "TsleUno.md_"}));
  const ChangeRecordFile record = ReadChangeRecord(RecordPath());
  ASSERT_EQ(record.problem, "");
  const std::vector<RecordLine> messages = record.OfKind("mensaje");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_THAT(messages[0].what, StartsWith("Error al abrir el archivo : " + Source() + "TsleRoto.md_"));
  // The error is a question, and the unattended run answers it without showing it. The record
  // keeps the answer, "Sí", with which the run goes on to the other companies.
  EXPECT_EQ(messages[0].after, "Sí");
  EXPECT_EQ(messages[1].what, "Se cargaron 3 empresas al catálogo.");
  // The failure has a line of its own besides the message, and it has to name the file.
  ASSERT_EQ(record.OfKind("fallo").size(), 1u);
  EXPECT_THAT(record.OfKind("fallo")[0].what, ::testing::HasSubstr(Source() + "TsleRoto.md_"));
  EXPECT_EQ(record.Outcome(), "código de salida 3: falló un paso");

  // The first run's record lists added rows, which would spoil the check below that the second run
  // changed nothing.
  DeleteFileW(Widen(RecordPath()).c_str());
  const RobotRun again = Run({"/cargar:SRC", "/silencioso", "/bitacora:REC"});
  // The three good companies are already stored, yet the result is still 3, since Roto is again
  // asked for and again not loaded.
  EXPECT_EQ(again.programExitCode, 3) << again.log;
  const ChangeRecordFile second = ReadChangeRecord(RecordPath());
  EXPECT_THAT(second.Changes(), IsEmpty());
  for (const std::string& message : second.Messages())
    EXPECT_THAT(message, Not(StartsWith("Todas las empresas de la carpeta ya están en el catálogo.")));
}

// A company file another program holds without sharing cannot be read: that company is named
// and the run ends 3, the others stored.
TEST_F(LoaderCommandLine, ACompanyFileHeldByAnotherProgramIsNamed) {
  // Must stay in scope until the run is over. It is released at the end of the test body, before
  // the fixture's members remove their folders.
  const LockedFile held(Source() + "TsleDos.md_");
  // Without the lock Dos would load normally and the checks below would fail for the wrong reason.
  ASSERT_TRUE(held.held());
  const RobotRun run = Run({"/cargar:SRC", "/silencioso", "/bitacora:REC"});
  EXPECT_EQ(run.programExitCode, 3) << run.log;
  EXPECT_THAT(run.windows, IsEmpty());
  EXPECT_EQ(CatalogueNames(), (Texts{"Cuatro", "Tres", "Uno"}));
  const ChangeRecordFile record = ReadChangeRecord(RecordPath());
  ASSERT_EQ(record.OfKind("fallo").size(), 1u);
  EXPECT_THAT(record.OfKind("fallo")[0].what, ::testing::HasSubstr(Source() + "TsleDos.md_"));
}

// Each case breaks one thing, runs the same command line and expects a particular exit code, no
// window and a first message that tells the cause. A missing program or catalogue ends 1; a
// damaged catalogue, a folder without companies and refused rows end 3.
TEST_F(LoaderCommandLine, RefusalsAndFailuresTellTheirExitCode) {
  // Declared outside the table because a case holds only its path; the folder has to last until
  // that case has run.
  TempFolder empty;
  struct Case {
    const char* name;
    // Run just before the program, on the state Reset left, so the damage of one case does not
    // reach another.
    std::function<void()> prepare;
    std::string folder;  // given to /cargar
    int exitCode;
    std::string message;  // a prefix of the first recorded message
  } cases[] = {
      {"main program missing", [&] { DeleteFileW(Widen(install_.MainProgramPath()).c_str()); }, Source(), 1,
       "No se puede localizar el archivo del programa"},
      {"catalogue missing", [&] { DeleteFileW(Widen(install_.CataloguePath()).c_str()); }, Source(), 1,
       "Error al abrir la Base de Datos de la Selección de Empresas. / No se puede localizar el Archivo"},
      {"catalogue damaged",
       [&] {
         DeleteFileW(Widen(install_.CataloguePath()).c_str());
         WriteWholeFile(install_.CataloguePath(), std::string(8192, '\x3c'));
       },
       Source(), 3, "Error al abrir la Base de Datos de la Selección de Empresas."},
      {"a folder without companies", [] {}, empty.path(), 3,
       "No se pueden localizar empresas ni respaldos del programa Tessaline en la carpeta seleccionada"},
      {"the catalogue refuses the rows",
       [&] {
         // The catalogue still opens and can be read, but the trigger aborts each insert into
         // Empresas. The failure therefore comes at the point of storing a row, later than in the
         // damaged catalogue's case.
         RunOnCatalogue(install_.CataloguePath(),
                        "CREATE TRIGGER NoRows BEFORE INSERT ON Empresas BEGIN SELECT RAISE(ABORT, 'no'); END");
       },
       Source(), 3, "Error al cargar al catálogo la empresa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    const RobotRun run = Run({"/cargar:" + c.folder, "/silencioso", "/bitacora:REC"});
    EXPECT_EQ(run.programExitCode, c.exitCode) << run.log;
    EXPECT_THAT(run.windows, IsEmpty()) << run.log;
    const ChangeRecordFile record = ReadChangeRecord(RecordPath());
    ASSERT_EQ(record.problem, "");
    // Only row lines are ruled out. Other changes, such as a copied file, may be in the record
    // without failing the case.
    for (const std::string& change : record.Changes()) EXPECT_THAT(change, Not(StartsWith("fila del catálogo")));
    ASSERT_FALSE(record.Messages().empty());
    EXPECT_THAT(record.Messages()[0], StartsWith(c.message));
    EXPECT_THAT(record.Outcome(), StartsWith("código de salida " + std::to_string(c.exitCode)));
    // Reset does not restore the main program, which the first case deletes. The trigger needs no
    // undoing, as it goes with the catalogue file that Reset replaces.
    install_.CreateMainProgram();
    Reset();
  }
}

// Takes the window's result as the reference for the unattended run: same rows, same file names,
// same sizes.
TEST_F(LoaderCommandLine, TheSameAsThroughTheWindowWithEveryCompanyMarked) {
  // By hand: "Explorar" to the source folder (every company the catalogue lacks is marked as the
  // scan lists it), "Guardar", the count's box answered.
  const RobotRun byHand = Run({}, {"waitwindow", kPressExplorar, "folder " + Source(), kPressGuardar, "answer OK"});
  ASSERT_EQ(byHand.dialogs.size(), 2u) << byHand.log;  // the folder dialog, the count
  EXPECT_EQ(byHand.dialogs[1].text, "Se cargaron 3 empresas al catálogo.");
  Texts rowsByHand;
  for (const CatalogueRow& row : CatalogueRowsOf(install_.CataloguePath())) rowsByHand.push_back(RowFields(row));
  // Read before Reset, which empties the company folder and puts the source files and the
  // catalogue back for the second run.
  const std::map<std::string, std::string> filesByHand = FilesBelow(CompanyFolder());
  Reset();

  const RobotRun unattended = Run({"/cargar:SRC", "/silencioso"});
  ASSERT_EQ(unattended.programExitCode, 0) << unattended.log;
  EXPECT_THAT(unattended.windows, IsEmpty());
  Texts rows;
  for (const CatalogueRow& row : CatalogueRowsOf(install_.CataloguePath())) rows.push_back(RowFields(row));
  EXPECT_EQ(rows, rowsByHand);
  // Equal lists alone could both be short; 4 is Cuatro plus the three loaded companies.
  EXPECT_EQ(rows.size(), 4u);
  const std::map<std::string, std::string> files = FilesBelow(CompanyFolder());
  ASSERT_EQ(files.size(), filesByHand.size());
  for (const auto& [name, contents] : files) {
    SCOPED_TRACE(name);
    // Fatal, so that at() below is not reached with a name the other map lacks, which would throw.
    ASSERT_EQ(filesByHand.count(name), 1u);
    EXPECT_EQ(contents.size(), filesByHand.at(name).size());
  }
  // Each copy holds its source's bytes.
  EXPECT_EQ(files.at("TsleTres.md_"), ReadWholeFile(Source() + "TslrETres.md_"));
  // The regular file's counterpart to the backup checked above, which is renamed while its
  // contents stay the same.
  EXPECT_EQ(files.at("TsleUno.md_"), ReadWholeFile(Source() + "TsleUno.md_"));
}

}  // namespace

namespace {

// With /bitacora alone the window runs as always; what its Eliminar menu removes is recorded.
TEST_F(LoaderCommandLine, TheWindowsRemovalsGoToTheRecord) {
  const std::string cuatro = "fila del catálogo Cuatro (ID-Cuatro): en el catálogo -> removida";
  const std::string cinco = "fila del catálogo Cinco (ID-Cinco): en el catálogo -> removida";
  // The changes are written in sorted order, as the comparison sorts what it reads: "archivo"
  // before "fila", Cinco before Cuatro. Elim_EMS also removes Cinco's row, although the list shows
  // only Cuatro's, and the record must show no deleted file for it. A question answered No must
  // leave no change.
  struct Case {
    const char* name;
    std::vector<std::string> script;  // on the only row, Cuatro's: Cinco's file lies elsewhere
    Texts changes;
    Texts catalogue;
    int exitCode;  // the outcome of a run with a record
  } cases[] = {
      {"Quitar_EMA", {"waitwindow", "command 302", "answer Yes", "close"}, {cuatro}, {"Cinco"}, 0},
      {"Elim_EMS", {"waitwindow", "command 303", "answer Yes", "close"}, {cinco, cuatro}, {}, 0},
      // OK: the rescan finds no company, which it only tells.
      {"Elim_EMA",
       {"waitwindow", "command 301", "answer Yes", "answer Yes", "answer OK", "close"},
       {"archivo " + CompanyFolder() + "TsleCuatro.md_: existía -> eliminado", cuatro},  // its row goes with it
       {"Cinco"},
       0},
      {"Quitar_EMA answered No", {"waitwindow", "command 302", "answer No", "close"}, {}, {"Cinco", "Cuatro"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces Reset's catalogue of one company with one of two. Cinco's file is created again on
    // each pass because Reset clears the source folder it lies in.
    DeleteFileW(Widen(install_.CataloguePath()).c_str());
    sample::CreateCompanyFile(Source() + "TsleCinco.md_", {.name = "Cinco", .guid = "ID-Cinco"});
    install_.CreateCatalogue({.companies = {{"Cuatro", "ID-Cuatro", CompanyFolder() + "TsleCuatro.md_"},
                                            {"Cinco", "ID-Cinco", Source() + "TsleCinco.md_"}}});
    // No /silencioso here, so the window opens and the script has to answer its boxes and close
    // it.
    const RobotRun run = Run({"/bitacora:REC"}, c.script);
    EXPECT_EQ(run.programExitCode, c.exitCode) << run.log;
    EXPECT_EQ(CatalogueNames(), c.catalogue);
    const ChangeRecordFile record = ReadChangeRecord(RecordPath());
    ASSERT_EQ(record.problem, "");
    Texts changes = record.Changes();
    std::sort(changes.begin(), changes.end());
    EXPECT_EQ(changes, c.changes) << run.log;
    EXPECT_THAT(record.Outcome(), StartsWith("código de salida " + std::to_string(c.exitCode)));
    // Puts back Cuatro's file, which Elim_EMA deletes and the next case needs in the company
    // folder.
    Reset();
  }
}

}  // namespace
