// The start routine run in this process: message boxes answered by script, program starts
// recorded, real files and settings.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "base/text.h"
#include "base/unique_handle.h"
#include "common/directory_search.h"
#include "common/fault_point.h"
#include "common/file_copy.h"
#include "common/path_tag.h"
#include "common/path_text.h"
#include "common/program_entry.h"
#include "share_check/modRedXP.h"
#include "tests/share_check/share_check_installation.h"
#include "tests/support/child_process.h"
#include "tests/support/folder_watch.h"
#include "tests/support/lock_holder.h"
#include "tests/support/recorded_program_starts.h"
#include "tests/support/scripted_message_boxes.h"

namespace {

using Texts = std::vector<std::string>;
using Files = InstallationFiles;

const char* const kQuestion = "Este procedimiento ya ha sido efectuado. ¿ Desea efectuarlo nuevamente ?";
const char* const kSucceeded =
    "Modifcación realizada con éxito, ejecute el programa nuevamente en las terminales de red para verificar que los "
    "cambios fueron efectuados exitosamente.";
const char* const kProgramMissing = "El Programa Tessaline v 1.10 no se encuentra en la ubicación especificada.";
const char* const kDatabaseMissing =
    "La Base de Datos del Programa Tessaline v 1.10 no se encuentra en la ubicación especificada.";
const char* const kNotAServer =
    "Este programa es exclusivamente para Servidor de Red para Tessaline v 1.10 en la Plataforma Windows XP, Favor de "
    "Verificar...";

const UINT kCriticalOk = MB_ICONERROR | MB_OK;

// The names the complete temporary copies got in Lib\, in order (partial copies left out).
Texts TemporaryCopies(const Texts& created, const std::string& folder = "Tessaline\\Lib\\") {
  Texts copies;
  for (const std::string& path : created) {
    if (!StartsWithIgnoringCase(path, folder)) continue;
    const std::string name = path.substr(folder.size());
    if (!name.starts_with("~parcial-")) copies.push_back(name);
  }
  return copies;
}

// The name of a file's own copy in Lib\: its name and the tag of its full path.
std::string CopyNameOf(const std::string& path) { return FileNameOf(path) + ".copia-" + PathTag(path); }

Texts OwnCopies(const ShareCheckInstallation& install) {
  Texts copies;
  for (const char* name : {"Tessa110.exe", "Tslems.md_", "TsleEM.md_"}) copies.push_back(CopyNameOf(install.programFolder() + name));
  return copies;
}

const char* const kAlreadyRunning =
    "La Verificación de Compartición ya se está efectuando en este equipo. Espere a que termine antes de efectuarla "
    "nuevamente.";

// The message of a run that found copies it could not put back, listing each (with the file it
// is a copy of, when that is certain).
std::string KeptCopiesMessage(const Texts& lines) {
  std::string text =
      "Una verificación anterior se interrumpió y dejó copias completas de archivos que no se devolvieron a su lugar, "
      "porque no se sabe con certeza de dónde vienen o porque en su lugar hay otro archivo. Se conservan sin cambios:";
  for (const std::string& line : lines) text += "\r\n" + line;
  return text;
}

bool ProgressWindowOpen() { return FindWindowW(L"TslIniciando", nullptr) != nullptr; }

class ShareCheck : public ::testing::Test {
 protected:
  std::string MainProgramPath() const { return install_.programFolder() + "Tessa110.exe"; }

  ShareCheckInstallation install_;
  RecordedProgramStarts starts_;
};

TEST_F(ShareCheck, HandedOverRunsUnattendedAndStartsTheMainProgram) {
  for (const char* value : {"Instalacion", "instalacion", "I"}) {
    SCOPED_TRACE(value);
    install_.SetSetting("Tessa110", "SharedCheck", value);
    const Files before = install_.Files();
    ScriptedMessageBoxes boxes;
    FolderWatch watch(install_.parentFolder());
    StartShareCheck();
    EXPECT_EQ(boxes.Texts(), Texts{});
    EXPECT_EQ(install_.SharedCheck(), "Si");
    EXPECT_EQ(TemporaryCopies(watch.Created()), OwnCopies(install_));
    EXPECT_FALSE(ProgressWindowOpen());
    EXPECT_EQ(install_.Files(), before) << "every file in place with its contents, no copy left";
  }
  EXPECT_EQ(starts_.started(), Texts(3, MainProgramPath()));
}

TEST_F(ShareCheck, FirstRunAsksNothingAndEndsWithSi) {
  const Files before = install_.Files();
  ScriptedMessageBoxes boxes;
  StartShareCheck();
  ASSERT_EQ(boxes.Texts(), Texts{kSucceeded});
  EXPECT_EQ(boxes.shown()[0].title, "Tessaline");
  EXPECT_EQ(boxes.shown()[0].flags, static_cast<UINT>(MB_ICONINFORMATION | MB_OK));
  EXPECT_EQ(install_.SharedCheck(), "Si");
  EXPECT_EQ(install_.Files(), before);
  EXPECT_TRUE(PathExists(install_.LibFolder()));
  EXPECT_FALSE(ProgressWindowOpen());
  EXPECT_EQ(starts_.started(), Texts{});
}

TEST_F(ShareCheck, DoneBeforeAsksAndNoChangesNothing) {
  for (const char* value : {"Si", "SI", "s", "Sí"}) {
    SCOPED_TRACE(value);
    install_.SetSetting("Tessa110", "SharedCheck", value);
    const Files before = install_.Files();
    ScriptedMessageBoxes boxes({IDNO});
    StartShareCheck();
    ASSERT_EQ(boxes.Texts(), Texts{kQuestion});
    EXPECT_EQ(boxes.shown()[0].title, "Tessaline");
    EXPECT_EQ(boxes.shown()[0].Buttons(), static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(boxes.shown()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(boxes.shown()[0].DefaultButton(), static_cast<UINT>(MB_DEFBUTTON1));
    EXPECT_EQ(install_.SharedCheck(), value);
    EXPECT_EQ(install_.Files(), before);
    EXPECT_FALSE(PathExists(install_.LibFolder())) << "nothing created";
  }
  EXPECT_EQ(starts_.started(), Texts{});
}

TEST_F(ShareCheck, DoneBeforeAndYesRepeatsTheProcedure) {
  install_.SetSetting("Tessa110", "SharedCheck", "SI");
  ScriptedMessageBoxes boxes({IDYES});
  FolderWatch watch(install_.parentFolder());
  StartShareCheck();
  EXPECT_EQ(boxes.Texts(), (Texts{kQuestion, kSucceeded}));
  EXPECT_EQ(TemporaryCopies(watch.Created()).size(), 3u);
  EXPECT_EQ(install_.SharedCheck(), "Si");
}

TEST_F(ShareCheck, ServerAndSingleUserTypesAreAcceptedInAnyCase) {
  for (const char* type : {"SERVIDOR", "Servidor-SL", "monousuario"}) {
    SCOPED_TRACE(type);
    install_.SetSetting("Tessa110", "TipoSeguridad", type);
    install_.SetSetting("Tessa110", "SharedCheck", "");
    ScriptedMessageBoxes boxes;
    StartShareCheck();
    EXPECT_EQ(boxes.Texts(), Texts{kSucceeded});
    EXPECT_EQ(install_.SharedCheck(), "Si");
  }
}

struct Refusal {
  const char* name;
  std::function<void(const ShareCheckInstallation&)> prepare;
  const char* message;
  bool mainProgramStays;  // an unattended run still starts it
};

const Refusal kRefusals[] = {
    {"main program missing", [](auto& i) { DeleteFileW(Widen(i.programFolder() + "Tessa110.exe").c_str()); },
     kProgramMissing, false},
    {"main program hidden", [](auto& i) { SetFileAttributesW(Widen(i.programFolder() + "Tessa110.exe").c_str(), FILE_ATTRIBUTE_HIDDEN); },
     kProgramMissing, false},
    {"catalogue missing", [](auto& i) { DeleteFileW(Widen(i.programFolder() + "Tslems.md_").c_str()); },
     kDatabaseMissing, true},
    {"second database missing", [](auto& i) { DeleteFileW(Widen(i.programFolder() + "TsleEM.md_").c_str()); },
     kDatabaseMissing, true},
    {"no database folder", [](auto& i) { i.SetSetting("Base de Datos", "Ubicacion", ""); }, kDatabaseMissing, true},
    {"network terminal", [](auto& i) { i.SetSetting("Tessa110", "TipoSeguridad", "RED"); }, kNotAServer, true},
    {"empty type", [](auto& i) { i.SetSetting("Tessa110", "TipoSeguridad", ""); }, kNotAServer, true},
    {"unknown type", [](auto& i) { i.SetSetting("Tessa110", "TipoSeguridad", "SERVIDOR S/L"); }, kNotAServer, true},
};

TEST_F(ShareCheck, RefusedChecksShowTheirMessageAndChangeNothing) {
  for (const Refusal& refusal : kRefusals) {
    SCOPED_TRACE(refusal.name);
    ShareCheckInstallation install;
    install.SetSetting("Tessa110", "SharedCheck", "Si");
    refusal.prepare(install);
    const Files before = install.Files();
    ScriptedMessageBoxes boxes;
    StartShareCheck();
    ASSERT_EQ(boxes.Texts(), Texts{refusal.message});
    EXPECT_EQ(boxes.shown()[0].title, "Tessaline");
    EXPECT_EQ(boxes.shown()[0].flags, kCriticalOk);
    EXPECT_EQ(install.Files(), before);
    EXPECT_EQ(install.SharedCheck(), "Si");
  }
  EXPECT_EQ(starts_.started(), Texts{});
}

TEST_F(ShareCheck, UnattendedRefusalsAreSilentAndStartTheMainProgramWhenItIsThere) {
  for (const Refusal& refusal : kRefusals) {
    if (std::string(refusal.name) == "main program hidden") continue;  // the same path as a missing one
    SCOPED_TRACE(refusal.name);
    ShareCheckInstallation install;
    install.SetSetting("Tessa110", "SharedCheck", "Instalacion");
    refusal.prepare(install);
    const Files before = install.Files();
    RecordedProgramStarts starts;
    ScriptedMessageBoxes boxes;
    StartShareCheck();
    EXPECT_EQ(boxes.Texts(), Texts{});
    EXPECT_EQ(install.Files(), before);
    EXPECT_EQ(install.SharedCheck(), "Instalacion");
    EXPECT_EQ(starts.started(),
              refusal.mainProgramStays ? Texts{install.programFolder() + "Tessa110.exe"} : Texts{});
  }
}

// Folders written without their final backslash still name the folders: the files are
// re-created in place through the program folder's own Lib\, and nothing appears beside it.
TEST_F(ShareCheck, FoldersWithoutTheirBackslashAreFound) {
  install_.SetSetting("Tessa110", "Ubicacion", RemoveTrailingBackslash(install_.programFolder()));
  install_.SetSetting("Base de Datos", "Ubicacion", RemoveTrailingBackslash(install_.programFolder()));
  const Files before = install_.Files();
  ScriptedMessageBoxes boxes;
  FolderWatch watch(install_.parentFolder());
  StartShareCheck();
  EXPECT_EQ(boxes.Texts(), Texts{kSucceeded});
  EXPECT_EQ(TemporaryCopies(watch.Created()), OwnCopies(install_));
  EXPECT_EQ(install_.Files(), before);
  EXPECT_EQ(install_.SharedCheck(), "Si");
}

// The program as its entry point runs it: a failure nobody expected (the refusal's box running
// out of memory) ends in one error box titled with the product.
TEST_F(ShareCheck, AnUnexpectedFailureEndsInOneErrorBox) {
  DeleteFileW(Widen(MainProgramPath()).c_str());
  ScriptedMessageBoxes boxes;
  boxes.FailNextBox(std::make_exception_ptr(std::bad_alloc()));
  EXPECT_NO_THROW(RunShareCheckProgram({}));
  ASSERT_EQ(boxes.Texts(), Texts{std::string(kUnexpectedEndText) + "\r\nError # 7; Memoria insuficiente"});
  EXPECT_EQ(boxes.shown()[0].title, "Tessaline");
  EXPECT_EQ(boxes.shown()[0].flags, kCriticalOk);
  EXPECT_EQ(install_.SharedCheck(), "");
}

TEST_F(ShareCheck, WithoutImagesOnlyThreeFilesAreRecreated) {
  ScriptedMessageBoxes boxes;
  FolderWatch watch(install_.parentFolder());
  StartShareCheck();
  EXPECT_EQ(boxes.Texts(), Texts{kSucceeded});
  EXPECT_EQ(TemporaryCopies(watch.Created()), OwnCopies(install_));
}

TEST_F(ShareCheck, ImagesHereAndOneLevelUpAreEachRecreatedWithTheirOwnContents) {
  for (const char* name : {"Tsl_Fondo.jpg", "Tsl_Fondo-110.jpg"}) {
    install_.CreateFileAt(install_.programFolder() + name);
    install_.CreateFileAt(install_.parentFolder() + name);
  }
  const Files before = install_.Files();
  ScriptedMessageBoxes boxes;
  FolderWatch watch(install_.parentFolder());
  StartShareCheck();
  EXPECT_EQ(boxes.Texts(), Texts{kSucceeded});
  const Texts created = watch.Created();
  // Each file through a copy of its own: an image here and its namesake one level up never share one.
  Texts copies = OwnCopies(install_);
  for (const char* name : {"Tsl_Fondo.jpg", "Tsl_Fondo-110.jpg"}) {
    copies.push_back(CopyNameOf(install_.programFolder() + name));
    copies.push_back(CopyNameOf(install_.parentFolder() + name));
  }
  EXPECT_EQ(TemporaryCopies(created), copies);
  EXPECT_NE(copies[3], copies[4]);
  EXPECT_NE(std::find(created.begin(), created.end(), "Tsl_Fondo-110.jpg"), created.end()) << "one level up";
  EXPECT_EQ(install_.Files(), before);
}

TEST_F(ShareCheck, HiddenImageIsNotRecreated) {
  install_.CreateFileAt(install_.programFolder() + "Tsl_Fondo.jpg");
  SetFileAttributesW(Widen(install_.programFolder() + "Tsl_Fondo.jpg").c_str(), FILE_ATTRIBUTE_HIDDEN);
  ScriptedMessageBoxes boxes;
  FolderWatch watch(install_.parentFolder());
  StartShareCheck();
  EXPECT_EQ(TemporaryCopies(watch.Created()).size(), 3u);
  EXPECT_EQ(AttributesOf(install_.programFolder() + "Tsl_Fondo.jpg"), FILE_ATTRIBUTE_HIDDEN);
}

}  // namespace

namespace {

// Stands for the copy's own name in Lib\ (the file's name and the tag of its full path).
const char* const kOwnCopy = "<own>";
// A partial copy's name whose process cannot be running: no process id is odd.
const char* const kEndedProcess = "99999";

std::string CopyPath(const ShareCheckInstallation& install, const std::string& file, const char* copy) {
  return copy == std::string(kOwnCopy) ? install.LibFolder() + CopyNameOf(install.parentFolder() + file)
                                       : install.parentFolder() + copy;
}

struct Leftover {
  const char* name;
  const char* file;       // relative to the parent folder
  const char* copy;       // kOwnCopy, or a name earlier versions gave it, relative too
  const char* alsoThere;  // another file made first, or nullptr
  const char* partial;    // an incomplete copy of the file also left, or nullptr
  const char* sharedCheck;
  int answer;    // to the already-done question; 0: none is asked
  bool putBack;  // otherwise the run changes nothing
  Texts messages;
  bool mainProgramStarted;
};

TEST_F(ShareCheck, LeftoverCopyWhoseFileIsMissingIsPutBackNeverDeleted) {
  const Leftover cases[] = {
      {"main program, its own copy, unattended", "Tessaline\\Tessa110.exe", kOwnCopy, nullptr, nullptr, "Instalacion",
       0, true, {}, true},
      {"main program, its own copy, by hand", "Tessaline\\Tessa110.exe", kOwnCopy, nullptr, nullptr, "", 0, true,
       {kSucceeded}, false},
      // Killed while the copy went back: the incomplete file has a name of its own.
      {"second database, killed while it was copied back", "Tessaline\\TsleEM.md_", kOwnCopy, nullptr,
       "Tessaline\\~parcial-99999-TsleEM.md_", "", 0, true, {kSucceeded}, false},
      {"second database, an earlier version killed while it was copied back", "Tessaline\\TsleEM.md_", kOwnCopy,
       nullptr, "Tessaline\\~parcial-TsleEM.md_", "", 0, true, {kSucceeded}, false},
      {"image one level up alone, its own copy", "Tsl_Fondo.jpg", kOwnCopy, nullptr, nullptr, "", 0, true,
       {kSucceeded}, false},
      {"image here, its own copy, the one up there", "Tessaline\\Tsl_Fondo-110.jpg", kOwnCopy, "Tsl_Fondo-110.jpg",
       nullptr, "", 0, true, {kSucceeded}, false},
      // Under the names earlier versions gave the copies.
      {"main program, earlier name, unattended", "Tessaline\\Tessa110.exe", "Tessaline\\Lib\\Tessa110.ex_", nullptr,
       nullptr, "Instalacion", 0, true, {}, true},
      {"second database, earlier name", "Tessaline\\TsleEM.md_", "Tessaline\\Lib\\TsleEM.md_", nullptr, nullptr, "", 0,
       true, {kSucceeded}, false},
      {"image, earlier name, the one up there", "Tessaline\\Tsl_Fondo.jpg", "Tessaline\\Lib\\Tsl_Fondo.jp_",
       "Tsl_Fondo.jpg", nullptr, "", 0, true, {kSucceeded}, false},
      {"image one level up, earlier name, the one here", "Tsl_Fondo-110.jpg", "Tessaline\\Lib\\Tsl_Fondo-110.jp_",
       "Tessaline\\Tsl_Fondo-110.jpg", nullptr, "", 0, true, {kSucceeded}, false},
      // A run that does not go ahead touches nothing.
      {"refused run", "Tessaline\\Tslems.md_", kOwnCopy, nullptr, "Tessaline\\~parcial-99999-Tslems.md_", "Si", 0,
       false, {kNotAServer}, false},
      {"refused run, earlier name", "Tessaline\\Tessa110.exe", "Tessaline\\Lib\\Tessa110.ex_", nullptr, nullptr, "Si",
       0, false, {kNotAServer}, false},
      {"No to the question", "Tessaline\\TsleEM.md_", kOwnCopy, nullptr, nullptr, "Si", IDNO, false, {kQuestion},
       false},
  };
  for (const Leftover& c : cases) {
    SCOPED_TRACE(c.name);
    ShareCheckInstallation install;
    install.SetSetting("Tessa110", "SharedCheck", c.sharedCheck);
    if (std::string(c.name).starts_with("refused run")) install.SetSetting("Tessa110", "TipoSeguridad", "RED");
    const std::string base = install.parentFolder();
    const std::string copy = CopyPath(install, c.file, c.copy);
    if (c.alsoThere) install.CreateFileAt(base + c.alsoThere);
    // An earlier run stopped after deleting the file: its copy in Lib\ is all that is left.
    MakeFolder(install.LibFolder());
    if (PathExists(base + c.file)) {
      MoveFileW(Widen(base + c.file).c_str(), Widen(copy).c_str());
    } else {
      install.CreateFileAt(copy);
    }
    const std::string relativeCopy = copy.substr(base.size());
    Files expected = install.Files();
    if (c.putBack) {
      expected[c.file] = expected[relativeCopy];
      expected.erase(relativeCopy);
    }
    if (c.partial) {
      WriteWholeFile(base + c.partial, expected[c.putBack ? c.file : relativeCopy].substr(0, 100));
      if (!c.putBack) expected[c.partial] = ReadWholeFile(base + c.partial);
    }

    RecordedProgramStarts starts;
    ScriptedMessageBoxes boxes(c.answer ? std::vector<int>{c.answer} : std::vector<int>{});
    StartShareCheck();
    EXPECT_EQ(boxes.Texts(), c.messages);
    EXPECT_EQ(install.Files(), expected);
    EXPECT_EQ(starts.started().size(), c.mainProgramStarted ? 1u : 0u);
  }
}

// Earlier versions gave an image here and its namesake one level up the same temporary name.
TEST_F(ShareCheck, LeftoverUnderAnEarlierSharedNameGoesBackOnlyWhereItCameFrom) {
  enum Image { kMissing, kLikeTheCopy, kOther };
  struct Case {
    const char* name;
    Image here, up;
    const char* copyEndsAt;  // relative to the parent folder; nullptr: it stays, and the run says where
  } cases[] = {
      {"both missing: it could be either", kMissing, kMissing, nullptr},
      // The same image often stands in both places: equal bytes there make the copy no less needed here.
      {"the one here is like the copy, the one up there missing", kLikeTheCopy, kMissing, "Tsl_Fondo.jpg"},
      {"the one up there is like the copy, the one here missing", kMissing, kLikeTheCopy, "Tessaline\\Tsl_Fondo.jpg"},
      {"only the one here is there", kOther, kMissing, "Tsl_Fondo.jpg"},
      {"only the one up there is there", kMissing, kOther, "Tessaline\\Tsl_Fondo.jpg"},
      {"both there, each other than the copy", kOther, kOther, nullptr},
      {"both there, one like the copy", kLikeTheCopy, kOther, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShareCheckInstallation install;
    const std::string base = install.parentFolder(), copy = "Tessaline\\Lib\\Tsl_Fondo.jp_";
    MakeFolder(install.LibFolder());
    WriteWholeFile(base + copy, "the copy an earlier run left");
    for (const auto& [image, path] : {std::pair{c.here, "Tessaline\\Tsl_Fondo.jpg"}, std::pair{c.up, "Tsl_Fondo.jpg"}}) {
      if (image == kLikeTheCopy) WriteWholeFile(base + path, "the copy an earlier run left");
      if (image == kOther) install.CreateFileAt(base + path);
    }
    Files expected = install.Files();
    if (c.copyEndsAt) {
      expected[c.copyEndsAt] = expected[copy];
      expected.erase(copy);
    }

    ScriptedMessageBoxes boxes;
    StartShareCheck();
    const Texts messages = c.copyEndsAt ? Texts{kSucceeded} : Texts{KeptCopiesMessage({base + copy}), kSucceeded};
    EXPECT_EQ(boxes.Texts(), messages);
    EXPECT_EQ(install.Files(), expected);
  }
}

// A database folder other than the program folder, changed (by a repair) after a run was killed
// with a database only as its copy: the copy names the old folder, so it goes neither into the
// new one nor away because a database stands there. It stays, and the run says where.
TEST_F(ShareCheck, ACopyOfAFileOfAnotherDatabaseFolderStaysAndIsNamed) {
  struct Case {
    const char* name;
    bool newFolderHasTheDatabase;
  } cases[] = {
      {"the new folder has its own database", true},
      {"the new folder lacks it", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShareCheckInstallation install;
    const std::string oldFolder = install.parentFolder() + "Datos\\", newFolder = install.parentFolder() + "Datos Nuevos\\";
    MakeFolder(oldFolder);
    MakeFolder(newFolder);
    MakeFolder(install.LibFolder());
    for (const char* name : {"Tslems.md_", "TsleEM.md_"}) {
      MoveFileW(Widen(install.programFolder() + name).c_str(), Widen(newFolder + name).c_str());
      install.CreateFileAt(oldFolder + name);
    }
    const std::string copy = install.LibFolder() + CopyNameOf(oldFolder + "TsleEM.md_");
    MoveFileW(Widen(oldFolder + "TsleEM.md_").c_str(), Widen(copy).c_str());
    if (!c.newFolderHasTheDatabase) DeleteFileW(Widen(newFolder + "TsleEM.md_").c_str());
    install.SetSetting("Base de Datos", "Ubicacion", newFolder);
    const Files before = install.Files();

    ScriptedMessageBoxes boxes;
    StartShareCheck();
    EXPECT_EQ(install.Files(), before) << "every file with its bytes, the copy where it was";
    if (c.newFolderHasTheDatabase) {
      EXPECT_EQ(boxes.Texts(), (Texts{KeptCopiesMessage({copy}), kSucceeded}));
      EXPECT_EQ(install.SharedCheck(), "Si");
    } else {
      EXPECT_EQ(boxes.Texts(), Texts{kDatabaseMissing}) << "refused before anything is touched";
    }
  }
}

TEST_F(ShareCheck, WithoutAProgramFolderNothingIsPutBackFromWhereverTheProgramRuns) {
  // Copies reached through a relative Lib\ belong to no installation.
  TempFolder elsewhere;
  MakeFolder(elsewhere.path() + "Lib\\");
  install_.CreateFileAt(elsewhere.path() + "Lib\\Tslems.md_");
  DeleteFileW(Widen(install_.programFolder() + "Tslems.md_").c_str());
  install_.SetSetting("Tessa110", "Ubicacion", "");
  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  SetCurrentDirectoryW(Widen(elsewhere.path()).c_str());
  const Files before = install_.Files();
  ScriptedMessageBoxes boxes;
  StartShareCheck();
  SetCurrentDirectoryW(previous);
  EXPECT_EQ(boxes.Texts(), Texts{kProgramMissing});
  EXPECT_EQ(install_.Files(), before);
  EXPECT_TRUE(PathExists(elsewhere.path() + "Lib\\Tslems.md_"));
}

TEST_F(ShareCheck, LeftoverCopyWhileItsFileIsThere) {
  enum Fate { kDeleted, kKept, kKeptAndBlocks };
  struct Case {
    const char* name;
    const char* copy;  // relative to Lib\ or, with a folder, to the parent folder; "<own>" stands for the copy's own name
    bool likeTheFile;
    Fate fate;
  } cases[] = {
      // Complete by its name, and so is the file: made anew.
      {"its own copy, like the file", "<own>", true, kDeleted},
      // The file may have been made anew since, the copy holding the only data: it stays, and the
      // file is not re-created over it.
      {"its own copy, other than the file", "<own>", false, kKeptAndBlocks},
      // Incomplete by their names.
      {"a partial copy of its copy", "~parcial-99999-<own>", false, kDeleted},
      {"an earlier version's partial copy of its copy", "~parcial-<own>", false, kDeleted},
      {"a partial copy of the file", "Tessaline\\~parcial-99999-TsleEM.md_", false, kDeleted},
      // An earlier version's name tells no more than the file's name.
      {"an earlier copy like the file", "TsleEM.md_", true, kKept},
      {"an earlier copy other than the file", "TsleEM.md_", false, kKept},
      {"a copy as an earlier build named it", "TsleEM.md_.copia", false, kKept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShareCheckInstallation install;
    MakeFolder(install.LibFolder());
    const std::string file = install.programFolder() + "TsleEM.md_";
    std::string copy = c.copy;
    if (const size_t own = copy.find("<own>"); own != std::string::npos) copy.replace(own, 5, CopyNameOf(file));
    const std::string relative = copy.find('\\') == std::string::npos ? "Tessaline\\Lib\\" + copy : copy;
    const std::string path = install.parentFolder() + relative;
    WriteWholeFile(path, c.likeTheFile ? ReadWholeFile(file) : "an earlier run's");
    SetFileAttributesW(Widen(path).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    Files expected = install.Files();
    if (c.fate == kDeleted) expected.erase(relative);
    ScriptedMessageBoxes boxes;
    StartShareCheck();
    EXPECT_EQ(install.Files(), expected);
    if (c.fate == kDeleted) {
      EXPECT_EQ(boxes.Texts(), Texts{kSucceeded});
      continue;
    }
    const std::string kept = c.fate == kKeptAndBlocks ? path + " (copia de " + file + ")" : path;
    ASSERT_EQ(boxes.Texts().size(), 2u);
    EXPECT_EQ(boxes.Texts()[0], KeptCopiesMessage({kept}));
    EXPECT_EQ(boxes.shown()[0].flags, kCriticalOk);
    if (c.fate == kKept) {
      EXPECT_EQ(boxes.Texts()[1], kSucceeded);
    } else {
      EXPECT_TRUE(boxes.Texts()[1].starts_with("Error al volver a crear el archivo : " + file + "\r\nError # 183; "))
          << boxes.Texts()[1];
      EXPECT_EQ(install.SharedCheck(), "");
    }
  }
}

TEST_F(ShareCheck, FileInUseTakesTheErrorPathNamesTheFileAndLosesNothing) {
  struct {
    const char* name;
    const char* file;
    DWORD shareMode;
    DatabaseFolder databases;
    DWORD access = GENERIC_READ | GENERIC_WRITE;
  } cases[] = {
      {"cannot even be read", "TsleEM.md_", 0, DatabaseFolder::kProgramFolder},
      {"as the database engine holds it", "Tslems.md_", FILE_SHARE_READ | FILE_SHARE_WRITE,
       DatabaseFolder::kProgramFolder},
      {"as a running program", "Tessa110.exe", FILE_SHARE_READ, DatabaseFolder::kProgramFolder},
      // Such a program would go on writing to the file after it was renamed.
      {"by a program that lets others rename and delete it", "TsleEM.md_",
       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, DatabaseFolder::kProgramFolder},
      // As a virus scanner or a backup may read it: deleted while it read, the file went when it
      // let go, and its copy with it.
      {"by a reader that lets others delete it", "TsleEM.md_", FILE_SHARE_READ | FILE_SHARE_DELETE,
       DatabaseFolder::kProgramFolder, GENERIC_READ},
      {"on another volume, as the database engine holds it", "TsleEM.md_", FILE_SHARE_READ | FILE_SHARE_WRITE,
       DatabaseFolder::kAnotherVolume},
      {"on another volume, by a program that lets others delete it", "Tslems.md_",
       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, DatabaseFolder::kAnotherVolume},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShareCheckInstallation install(c.databases);
    install.SetSetting("Tessa110", "SharedCheck", "Instalacion");
    const std::string file =
        (c.file == std::string("Tessa110.exe") ? install.programFolder() : install.databaseFolder()) + c.file;
    const Files before = install.Files();
    RecordedProgramStarts starts;
    ScriptedMessageBoxes boxes;
    {
      LockedFile held(file, c.shareMode, c.access);
      ASSERT_TRUE(held.held());
      StartShareCheck();
    }
    ASSERT_EQ(boxes.shown().size(), 1u);
    const std::string named = "Error al volver a crear el archivo : " + file + "\r\n";
    EXPECT_TRUE(boxes.shown()[0].text.starts_with(named + "Error # 32; ")) << boxes.shown()[0].text;
    EXPECT_GT(boxes.shown()[0].text.size(), (named + "Error # 32; ").size());
    EXPECT_EQ(boxes.shown()[0].text.find("\r\n", named.size()), std::string::npos) << "the file is in its place";
    EXPECT_EQ(boxes.shown()[0].title, "Tessaline");
    EXPECT_EQ(boxes.shown()[0].flags, kCriticalOk);
    EXPECT_FALSE(ProgressWindowOpen());
    EXPECT_EQ(install.SharedCheck(), "Instalacion");
    EXPECT_EQ(starts.started(), Texts{});
    EXPECT_EQ(install.Files(), before) << "every file in its place, no copy left beside it";
  }
}

// The main program running on the server: its file could be renamed, but its copy could then
// not be deleted. The run stops on it, naming it, before anything changed.
TEST_F(ShareCheck, TheMainProgramRunningStopsTheRunOnItBeforeAnythingChanges) {
  install_.CreateMainProgram();
  install_.SetSetting("Tessa110", "SharedCheck", "Instalacion");
  const Files before = install_.Files();
  ScriptedMessageBoxes boxes;
  {
    ChildProcess running({Widen(MainProgramPath())}, {.creationFlags = CREATE_SUSPENDED});
    ASSERT_TRUE(running.started()) << running.startFailure();
    StartShareCheck();
  }
  ASSERT_EQ(boxes.shown().size(), 1u);
  const std::string named = "Error al volver a crear el archivo : " + MainProgramPath() + "\r\nError # 32; ";
  EXPECT_TRUE(boxes.shown()[0].text.starts_with(named)) << boxes.shown()[0].text;
  EXPECT_EQ(boxes.shown()[0].text.find("\r\n", named.size()), std::string::npos) << "the file is in its place";
  EXPECT_EQ(install_.Files(), before) << "every file in its place, no copy left";
  EXPECT_EQ(install_.SharedCheck(), "Instalacion");
  EXPECT_EQ(starts_.started(), Texts{});
}

// A program that uses a database while it is re-created, at every step: each write the program
// could make is in the database afterwards. (Copied out and then deleted, a database lost what
// was written to it between the two.)
TEST_F(ShareCheck, NoWriteToAFileIsLostWhileItIsRecreated) {
  for (const DatabaseFolder databases : {DatabaseFolder::kProgramFolder, DatabaseFolder::kAnotherVolume}) {
    SCOPED_TRACE(databases == DatabaseFolder::kProgramFolder ? "beside Lib\\" : "on another volume");
    ShareCheckInstallation install(databases);
    const std::string database = install.databaseFolder() + "TsleEM.md_";
    std::string expected = ReadWholeFile(database);
    Texts steps, written;
    SetFaultPoint([&](const std::string& step) {
      if (step.find("TsleEM.md_") == std::string::npos) return;
      steps.push_back(step);
      // As the database engine opens it, by its name.
      const UniqueHandle file(CreateFileW(Widen(database).c_str(), GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
      if (!file.valid()) return;
      const std::string line = "escrito tras " + step + "\n";
      DWORD count = 0;
      SetFilePointer(file.get(), 0, nullptr, FILE_END);
      if (WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &count, nullptr) && count == line.size()) {
        expected += line;
        written.push_back(step);
      }
    });
    ScriptedMessageBoxes boxes;
    StartShareCheck();
    SetFaultPoint(nullptr);
    EXPECT_EQ(boxes.Texts(), Texts{kSucceeded});
    EXPECT_GE(steps.size(), 5u);
    // Once it is back under its name, as a new file.
    EXPECT_FALSE(written.empty());
    EXPECT_EQ(ReadWholeFile(database), expected) << "written after: " << ::testing::PrintToString(written);
  }
}

// The file and its copy keep the file's attributes and last-write time, wherever the copy goes.
TEST_F(ShareCheck, AttributesAndLastWriteTimeStayAsTheyWere) {
  for (const DatabaseFolder databases : {DatabaseFolder::kProgramFolder, DatabaseFolder::kAnotherVolume}) {
    SCOPED_TRACE(databases == DatabaseFolder::kProgramFolder ? "beside Lib\\" : "on another volume");
    ShareCheckInstallation install(databases);
    FILETIME written{};
    written.dwHighDateTime = 30000000;  // in 1981
    const std::string files[] = {install.programFolder() + "Tessa110.exe", install.databaseFolder() + "Tslems.md_",
                                 install.databaseFolder() + "TsleEM.md_"};
    for (const std::string& file : files) {
      const UniqueHandle handle(
          CreateFileW(Widen(file).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(SetFileTime(handle.get(), nullptr, nullptr, &written));
    }
    SetFileAttributesW(Widen(files[2]).c_str(), FILE_ATTRIBUTE_READONLY);
    const Files before = install.Files();
    ScriptedMessageBoxes boxes;
    StartShareCheck();
    EXPECT_EQ(boxes.Texts(), Texts{kSucceeded});
    EXPECT_EQ(install.Files(), before);
    for (const std::string& file : files) {
      SCOPED_TRACE(file);
      WIN32_FILE_ATTRIBUTE_DATA data;
      ASSERT_TRUE(GetFileAttributesExW(Widen(file).c_str(), GetFileExInfoStandard, &data));
      EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &written), 0);
      EXPECT_EQ(AttributesOf(file), file == files[2] ? FILE_ATTRIBUTE_READONLY : 0);
    }
  }
}

// The database has left its name, and before it is copied back another program puts a file of
// that name in its place (as the main program may make a database it misses): the copy back
// fails, and the message says where the complete copy, now the only one, waits.
TEST_F(ShareCheck, ACopyThatCannotGoBackIsNamedAsTheOnlyOne) {
  for (const DatabaseFolder databases : {DatabaseFolder::kProgramFolder, DatabaseFolder::kAnotherVolume}) {
    SCOPED_TRACE(databases == DatabaseFolder::kProgramFolder ? "beside Lib\\" : "on another volume");
    ShareCheckInstallation install(databases);
    RecordedProgramStarts starts;
    const std::string file = install.databaseFolder() + "TsleEM.md_";
    const std::string copy = install.LibFolder() + CopyNameOf(file);
    const std::string bytes = ReadWholeFile(file);
    // Renamed into Lib\ on one volume; copied there and deleted across two.
    const std::string leftItsName =
        databases == DatabaseFolder::kProgramFolder ? "moved to " + copy : "deleted " + file;
    bool taken = false;
    SetFaultPoint([&](const std::string& step) {
      if (step != leftItsName) return;
      WriteWholeFile(file, "otra base de datos");
      taken = true;
    });
    ScriptedMessageBoxes boxes;
    StartShareCheck();
    SetFaultPoint(nullptr);
    ASSERT_TRUE(taken);
    ASSERT_EQ(boxes.shown().size(), 1u);
    const std::string& text = boxes.shown()[0].text;
    EXPECT_TRUE(text.starts_with("Error al volver a crear el archivo : " + file + "\r\nError # 183; ")) << text;
    EXPECT_TRUE(text.ends_with("\r\nLa única copia completa del archivo se encuentra en : " + copy)) << text;
    EXPECT_EQ(boxes.shown()[0].title, "Tessaline");
    EXPECT_EQ(boxes.shown()[0].flags, kCriticalOk);
    EXPECT_EQ(ReadWholeFile(copy), bytes);
    EXPECT_EQ(ReadWholeFile(file), "otra base de datos");
    EXPECT_EQ(install.SharedCheck(), "");
    EXPECT_EQ(starts.started(), Texts{});
  }
}

// The database has left its name and cannot be written back (here a folder stands at the name
// its copy back is written under): its name is still free, so it goes back as it was, and the
// message names it with the reason.
TEST_F(ShareCheck, AFileThatCannotBeWrittenBackGoesBackAsItWas) {
  const std::string file = install_.programFolder() + "TsleEM.md_";
  const std::string copy = install_.LibFolder() + CopyNameOf(file);
  const std::string blocked = PartialCopyPathOf(file);
  install_.SetSetting("Tessa110", "SharedCheck", "Instalacion");
  const Files before = install_.Files();
  SetFaultPoint([&](const std::string& step) {
    if (step == "moved to " + copy) MakeFolder(blocked);
  });
  ScriptedMessageBoxes boxes;
  StartShareCheck();
  SetFaultPoint(nullptr);
  ASSERT_TRUE(PathExists(blocked));
  RemoveDirectoryW(Widen(blocked).c_str());
  ASSERT_EQ(boxes.shown().size(), 1u);
  const std::string named = "Error al volver a crear el archivo : " + file + "\r\nError # ";
  EXPECT_TRUE(boxes.shown()[0].text.starts_with(named)) << boxes.shown()[0].text;
  EXPECT_EQ(boxes.shown()[0].text.find("\r\n", named.size()), std::string::npos) << "the file is in its place";
  EXPECT_EQ(install_.Files(), before) << "the file in its place with its bytes, no copy left";
  EXPECT_EQ(install_.SharedCheck(), "Instalacion");
  EXPECT_EQ(starts_.started(), Texts{});
}

// Another run (by hand, or handed over) holds the installation: this one changes nothing.
TEST_F(ShareCheck, ASecondRunWhileOneIsUnderWayChangesNothing) {
  MakeFolder(install_.LibFolder());
  // What an earlier run left, for the first run to put back.
  const std::string copy = install_.LibFolder() + CopyNameOf(install_.programFolder() + "Tslems.md_");
  MoveFileW(Widen(install_.programFolder() + "Tslems.md_").c_str(), Widen(copy).c_str());
  const Files before = install_.Files();
  for (const char* sharedCheck : {"", "Si", "Instalacion"}) {
    SCOPED_TRACE(sharedCheck);
    install_.SetSetting("Tessa110", "SharedCheck", sharedCheck);
    ScriptedMessageBoxes boxes;
    {
      LockHolder other("Tsl110_redXP", AsFolder(ToUpper(install_.programFolder())));
      ASSERT_TRUE(other.held());
      StartShareCheck();
    }
    const bool unattended = sharedCheck == std::string("Instalacion");
    ASSERT_EQ(boxes.Texts(), unattended ? Texts{} : Texts{kAlreadyRunning});
    if (!unattended) {
      EXPECT_EQ(boxes.shown()[0].title, "Tessaline");
      EXPECT_EQ(boxes.shown()[0].flags, kCriticalOk);
    }
    EXPECT_EQ(install_.Files(), before);
    EXPECT_EQ(install_.SharedCheck(), sharedCheck);
    EXPECT_EQ(starts_.started(), Texts{});
    EXPECT_FALSE(ProgressWindowOpen());
  }
}

TEST_F(ShareCheck, DatabaseFolderThatIsTheToolFolderIsNeverDeleted) {
  // The databases carry the names earlier versions gave their temporary copies: they are no
  // leftovers, and are re-created in place through copies of their own.
  MakeFolder(install_.LibFolder());
  for (const char* name : {"Tslems.md_", "TsleEM.md_"}) {
    MoveFileW(Widen(install_.programFolder() + name).c_str(), Widen(install_.LibFolder() + name).c_str());
  }
  install_.SetSetting("Base de Datos", "Ubicacion", install_.LibFolder());
  const Files before = install_.Files();
  ScriptedMessageBoxes boxes;
  StartShareCheck();
  EXPECT_EQ(boxes.Texts(), Texts{kSucceeded});
  EXPECT_EQ(install_.Files(), before);
  EXPECT_EQ(install_.SharedCheck(), "Si");
}

// The program folder at a drive root: one level up is the root itself.
class ShareCheckAtDriveRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"Tessa110.exe", "Tsl_Fondo.jpg", "Tsl_Fondo-110.jpg"}) install_.CreateFileAt(kRoot + name);
    MakeFolder(kRoot + "Lib\\");
    install_.SetSetting("Tessa110", "Ubicacion", kRoot);
  }
  void TearDown() override {
    for (const char* name : {"Tessa110.exe", "Tsl_Fondo.jpg", "Tsl_Fondo-110.jpg"}) {
      DeleteFileW(Widen(kRoot + name).c_str());
    }
    RemoveTree(kRoot + "Lib\\");
  }

  const std::string kRoot = "C:\\";
  ShareCheckInstallation install_;  // its folder keeps the databases
};

TEST_F(ShareCheckAtDriveRoot, ImagesAreRecreatedTwice) {
  const std::string image = ReadWholeFile(kRoot + "Tsl_Fondo.jpg");
  ScriptedMessageBoxes boxes;
  FolderWatch watch(kRoot + "Lib\\");
  StartShareCheck();
  EXPECT_EQ(boxes.Texts(), Texts{kSucceeded});
  // One level up is the same folder: the same file, through the same copy, twice.
  EXPECT_EQ(TemporaryCopies(watch.Created(), ""),
            (Texts{CopyNameOf(kRoot + "Tessa110.exe"), CopyNameOf(install_.programFolder() + "Tslems.md_"),
                   CopyNameOf(install_.programFolder() + "TsleEM.md_"), CopyNameOf(kRoot + "Tsl_Fondo.jpg"),
                   CopyNameOf(kRoot + "Tsl_Fondo.jpg"), CopyNameOf(kRoot + "Tsl_Fondo-110.jpg"),
                   CopyNameOf(kRoot + "Tsl_Fondo-110.jpg")}));
  EXPECT_EQ(ReadWholeFile(kRoot + "Tsl_Fondo.jpg"), image);
  EXPECT_EQ(DirectoryEntries(kRoot + "Lib\\*", kAttrHidden | kAttrSystem), Texts{}) << "no copy left";
}

}  // namespace
