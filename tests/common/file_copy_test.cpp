/*
 * Checks the comparing, finding, deleting, copying and moving of files in real temporary folders.
 * A copy is written under a partial name, flushed and then renamed, so the target's name appears
 * only with the whole file behind it; a move is a rename on one volume, and such a copy followed
 * by a deletion across two. SetFaultPoint installs a callback that hears each step, and the tests
 * use it to look at the disk in between. Open handles and suspended processes play the other
 * programs, and failures come back as false with the Win32 error number in an AppError.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>

#include "base/text.h"
#include "base/unique_handle.h"
#include "common/directory_search.h"
#include "common/fault_point.h"
#include "common/file_copy.h"
#include "common/path_tag.h"
#include "common/path_text.h"
#include "tests/support/test_files.h"

namespace {

TEST(FileCopy, SameFileHoweverThePathsSpellIt) {
  TempFolder folder;
  MakeFolder(folder.path() + "Sub");
  WriteWholeFile(folder.path() + "Sub\\a.md_", "a");
  WriteWholeFile(folder.path() + "b.md_", "b");
  // Letter case and a detour through ".." do not make another file. An existing and a missing path
  // differ, while two missing ones can still be the same.
  struct {
    std::string a, b;
    bool same;
  } cases[] = {
      {folder.path() + "Sub\\a.md_", folder.path() + "SUB\\..\\Sub\\A.MD_", true},
      {folder.path() + "Sub\\a.md_", folder.path() + "b.md_", false},
      {folder.path() + "Sub\\a.md_", folder.path() + "Sub\\missing.md_", false},
      {folder.path() + "missing.md_", folder.path() + "Sub\\..\\MISSING.md_", true},  // by the full path
  };
  for (const auto& c : cases) EXPECT_EQ(IsSameFile(c.a, c.b), c.same) << c.a << " ~ " << c.b;
}

TEST(FileCopy, AnyFileAtFindsHiddenFilesButNoFolder) {
  TempFolder folder;
  WriteWholeFile(folder.path() + "h.md_", "h");
  // A search that passes over hidden or system files would report this name as free.
  SetFileAttributesW(Widen(folder.path() + "h.md_").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  EXPECT_TRUE(AnyFileAt(folder.path() + "h.md_"));
  EXPECT_FALSE(AnyFileAt(folder.path() + "none.md_"));
  EXPECT_FALSE(AnyFileAt(folder.path()));
}

TEST(FileCopy, DeleteReportsWhyItFailed) {
  TempFolder folder;
  const std::string file = folder.path() + "a.md_";
  WriteWholeFile(file, "x");

  AppError error;
  {
    // Held for this block only: the same deletion succeeds once the handle is closed.
    LockedFile held(file);
    EXPECT_FALSE(DeleteFileChecked(file, error));
    EXPECT_EQ(error.number, ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(error.description.empty());
  }
  EXPECT_TRUE(DeleteFileChecked(file, error));
  EXPECT_FALSE(PathExists(file));
  // Deleting a file that is already gone counts as a failure with its own error number, not as a
  // success.
  EXPECT_FALSE(DeleteFileChecked(file, error));
  EXPECT_EQ(error.number, ERROR_FILE_NOT_FOUND);
}

TEST(FileCopy, CopyToNewFileIsWholeOrLeavesTheTargetFolderAsItWas) {
  TempFolder from, to;
  WriteWholeFile(from.path() + "fuente.md_", std::string(200000, 'x'));
  WriteWholeFile(from.path() + "bloqueado.md_", "");
  WriteWholeFile(to.path() + "ocupado.md_", "lo que ya estaba");
  // Has to stay open through the whole table, since one case depends on this source being in use.
  LockedFile inUse(from.path() + "bloqueado.md_");
  ASSERT_TRUE(inUse.held());

  struct Case {
    const char* name;
    std::string from, to;
    long error;
  } cases[] = {
      {"existing target", from.path() + "fuente.md_", to.path() + "ocupado.md_", ERROR_ALREADY_EXISTS},
      {"missing source", from.path() + "no_existe.md_", to.path() + "nuevo.md_", ERROR_FILE_NOT_FOUND},
      {"source in use", from.path() + "bloqueado.md_", to.path() + "nuevo.md_", ERROR_SHARING_VIOLATION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppError error;
    EXPECT_FALSE(CopyToNewFile(c.from, c.to, error));
    EXPECT_EQ(error.number, c.error);
    // Hidden and system entries are listed too, so a leftover partial copy would show even with
    // those attributes.
    EXPECT_EQ(DirectoryEntries(to.path() + "*", kAttrHidden | kAttrSystem), std::vector<std::string>{"ocupado.md_"});
    EXPECT_EQ(ReadWholeFile(to.path() + "ocupado.md_"), "lo que ya estaba");
  }

  AppError error;
  EXPECT_TRUE(CopyToNewFile(from.path() + "fuente.md_", to.path() + "nuevo.md_", error));
  EXPECT_EQ(ReadWholeFile(to.path() + "nuevo.md_"), std::string(200000, 'x'));
  EXPECT_EQ(DirectoryEntries(to.path() + "*", 0).size(), 2u) << "no temporary file left";
  // Copying into a folder that does not exist fails.
  EXPECT_FALSE(CopyToNewFile(from.path() + "fuente.md_", to.path() + "no_existe\\nuevo.md_", error));
}

TEST(FileCopy, ACopyGetsItsNameOnlyOnceItIsComplete) {
  TempFolder from, to;
  const std::string source = from.path() + "fuente.md_", target = to.path() + "Tsle00000.md_";
  // The partial name is this process's own.
  const std::string partial = to.path() + "~parcial-" + std::to_string(GetCurrentProcessId()) + "-Tsle00000.md_";
  // The partial copy lies in the target's own folder, so the last step is a rename within one
  // volume and moves no data.
  EXPECT_EQ(PartialCopyPathOf(target), partial);
  // One byte more than 3 MB, so the copy cannot consist of whole megabytes only.
  const std::string bytes(3 * 1024 * 1024 + 1, 'x');
  WriteWholeFile(source, bytes);
  // Both attributes have to reach the copy, although a read-only file cannot be opened for writing
  // its contents.
  SetFileAttributesW(Widen(source).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  FILETIME written{};
  written.dwHighDateTime = 30000000;  // in 1981
  {
    // The right to write attributes is enough to set the time, and unlike write access to the data
    // it is granted on a read-only file. The handle shares nothing, so the block must close it
    // before the copy starts.
    const UniqueHandle file(
        CreateFileW(Widen(source).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &written));
  }

  // What is on disk at each step: the size under the partial name, the size under the name.
  struct State {
    std::string step;
    long long partialSize, targetSize;
  };
  std::vector<State> states;
  // The copy being written is open to nobody else: its size as the folder reports it.
  auto sizeOf = [](const std::string& path) -> long long {
    WIN32_FILE_ATTRIBUTE_DATA data;
    // -1 stands for no file under that name, which keeps it apart from an empty file.
    if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data)) return -1;
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    return static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  };
  SetFaultPoint([&](const std::string& step) { states.push_back({step, sizeOf(partial), sizeOf(target)}); });
  AppError error;
  const bool copied = CopyToNewFile(source, target, error);
  // The callback refers to locals of this test, so it is removed before the ASSERT below can leave
  // the function.
  SetFaultPoint(nullptr);
  ASSERT_TRUE(copied) << error.Format();

  const long long size = static_cast<long long>(bytes.size());
  // With 3145729 bytes, half is 1572864 in whole-number division. At no step do both names exist:
  // the target stays at -1 until the rename takes the partial name away.
  const State expected[] = {
      {"copied half of " + partial, size / 2, -1},
      // On the disk before it gets its name.
      {"flushed " + partial, size, -1},
      {"renamed to " + target, -1, size},
  };
  // The loop below indexes expected by the number of states seen, so the counts must agree before
  // it runs.
  ASSERT_EQ(states.size(), std::size(expected));
  for (size_t i = 0; i < states.size(); ++i) {
    EXPECT_EQ(states[i].step, expected[i].step);
    EXPECT_EQ(states[i].partialSize, expected[i].partialSize) << expected[i].step;
    EXPECT_EQ(states[i].targetSize, expected[i].targetSize) << expected[i].step;
  }
  EXPECT_EQ(ReadWholeFile(target), bytes);
  EXPECT_EQ(AttributesOf(target), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExW(Widen(target).c_str(), GetFileExInfoStandard, &data));
  // The copy carries the source's last-write time, not the moment of copying.
  EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &written), 0);
}

TEST(FileCopy, MoveToNewFileStopsBeforeAnythingChangesWhileAnotherProgramHasTheFileOpen) {
  TempFolder folder;
  const std::string from = folder.path() + "Tslems.md_", to = folder.path() + "Tslems.md_.copia";
  WriteWholeFile(from, "la base");
  struct Holder {
    const char* name;
    DWORD access, shareMode;
  } holders[] = {
      {"alone", GENERIC_READ | GENERIC_WRITE, 0},
      {"as the database engine", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE},
      // A rename alone would succeed under these two, and they would go on with the file.
      {"letting others rename and delete it", GENERIC_READ | GENERIC_WRITE,
       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
      {"a reader letting others rename it", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE},
  };
  // The third holder shares everything, so a clash with it can only come from the move itself
  // refusing to share the file. Relying on the holder's share mode would let that one through.
  for (const Holder& holder : holders) {
    SCOPED_TRACE(holder.name);
    {
      const UniqueHandle held(CreateFileW(Widen(from).c_str(), holder.access, holder.shareMode, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(held.valid());
      AppError error;
      EXPECT_FALSE(MoveToNewFile(from, to, error));
      EXPECT_EQ(error.number, ERROR_SHARING_VIOLATION);
    }
    // Read once the other program let go.
    EXPECT_EQ(FilesBelow(folder.path()), (std::map<std::string, std::string>{{"Tslems.md_", "la base"}}));
  }

  WriteWholeFile(to, "lo que ya estaba");
  struct {
    const char* name;
    std::string from;
    long error;
  } refused[] = {
      {"existing target", from, ERROR_ALREADY_EXISTS},
      {"missing source", folder.path() + "no_existe.md_", ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    AppError error;
    // The occupied name is used only for the case about it; the missing source gets a free target,
    // so each case has one reason to fail.
    EXPECT_FALSE(MoveToNewFile(c.from, folder.path() + (c.error == ERROR_ALREADY_EXISTS ? "Tslems.md_.copia" : "otra.md_"),
                               error));
    EXPECT_EQ(error.number, c.error);
    EXPECT_EQ(FilesBelow(folder.path()),
              (std::map<std::string, std::string>{{"Tslems.md_", "la base"}, {"Tslems.md_.copia", "lo que ya estaba"}}));
  }
}

// Renamed on one volume (the same file on the disk, not a byte written), copied and deleted
// across two; either way the file keeps its bytes, attributes and last-write time, and from the
// first step on nobody can open it by its name to write what the copy would miss.
TEST(FileCopy, MoveToNewFileRenamesOnOneVolumeAndCopiesAcrossTwo) {
  TempFolder from, sameVolume, otherVolume(AnotherVolumeFolder());
  const std::string source = from.path() + "TsleEM.md_";
  const std::string bytes(3 * 1024 * 1024 + 1, 'x');
  FILETIME written{};
  written.dwHighDateTime = 30000000;  // in 1981
  // The file index identifies a file on its volume: a rename keeps it, while a copy is a new file
  // with its own. Opening with no access rights is enough to ask for it.
  auto identity = [](const std::string& path) {
    const UniqueHandle file(CreateFileW(Widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(file.get(), &info);
    return static_cast<unsigned long long>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  };
  struct Case {
    const char* name;
    std::string target;
    // The steps expected, in order. A rename reports one; a move across volumes reports the three
    // of a copy and then the deletion, which comes last so that the source goes only when the
    // target is complete.
    std::vector<std::string> steps;
    bool sameFile;
  } cases[] = {
      {"one volume", sameVolume.path() + "TsleEM.md_.copia", {"moved to " + sameVolume.path() + "TsleEM.md_.copia"}, true},
      {"another volume",
       otherVolume.path() + "TsleEM.md_.copia",
       {"copied half of " + PartialCopyPathOf(otherVolume.path() + "TsleEM.md_.copia"),
        "flushed " + PartialCopyPathOf(otherVolume.path() + "TsleEM.md_.copia"),
        "renamed to " + otherVolume.path() + "TsleEM.md_.copia", "deleted " + source},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew in each round, because the previous move took the file away. Contents come
    // first, then the time, then the attributes: writing would change the time, and a read-only
    // file could not be written.
    WriteWholeFile(source, bytes);
    {
      const UniqueHandle file(
          CreateFileW(Widen(source).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &written));
    }
    SetFileAttributesW(Widen(source).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    const unsigned long long before = identity(source);

    std::vector<std::string> steps;
    std::vector<DWORD> openForWriting;  // what opening the file by its name gave at each step
    SetFaultPoint([&](const std::string& step) {
      steps.push_back(step);
      // Asks for writing while sharing everything, so a sharing violation comes from the handle
      // the move holds. This handle closes when the callback returns; left open, it would stand in
      // the way of the next step.
      const UniqueHandle other(CreateFileW(Widen(source).c_str(), GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
      openForWriting.push_back(other.valid() ? ERROR_SUCCESS : GetLastError());
    });
    AppError error;
    const bool moved = MoveToNewFile(source, c.target, error);
    SetFaultPoint(nullptr);
    ASSERT_TRUE(moved) << error.Format();

    EXPECT_EQ(steps, c.steps);
    // A sharing violation means that the move still holds the source, and file not found that its
    // name is already gone. A successful open would mean that another program could still write to
    // it.
    for (size_t i = 0; i < openForWriting.size(); ++i)
      EXPECT_TRUE(openForWriting[i] == ERROR_SHARING_VIOLATION || openForWriting[i] == ERROR_FILE_NOT_FOUND)
          << steps[i] << ": " << openForWriting[i];
    EXPECT_FALSE(PathExists(source));
    EXPECT_EQ(ReadWholeFile(c.target), bytes);
    EXPECT_EQ(identity(c.target) == before, c.sameFile);
    EXPECT_EQ(AttributesOf(c.target), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExW(Widen(c.target).c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &written), 0);
    EXPECT_EQ(DirectoryEntries(FolderOf(c.target) + "*", kAttrHidden | kAttrSystem),
              std::vector<std::string>{"TsleEM.md_.copia"})
        << "no partial copy left";
  }
}

// A process that stays alive, without doing anything, until the test ends it.
class IdleProcess {
 public:
  // The stand-in main program, or a copy of it at `program`.
  explicit IdleProcess(const std::string& program = ProgramsFolder() + "stub_main.exe") {
    // CreateProcessW may write into the command line, so it gets a buffer of its own. The quotes
    // keep a path with blanks in one piece.
    std::wstring command = L"\"" + Widen(program) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // The first thread stays suspended and runs none of the program's code, yet the process
    // exists, has an id and keeps its program file in use.
    started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                              &startup, &process_);
  }
  ~IdleProcess() { End(); }
  // A copy would end the process and close its handles a second time.
  IdleProcess(const IdleProcess&) = delete;
  IdleProcess& operator=(const IdleProcess&) = delete;

  bool started() const { return started_; }
  // Still gives the old id after End, which the test of abandoned copies needs to name the files
  // of an ended process.
  unsigned long id() const { return process_.dwProcessId; }
  // May be called early and again by the destructor, as started_ lets it act once.
  // TerminateProcess only asks for the end, so the wait is needed before anyone relies on the
  // process being gone.
  void End() {
    if (!started_) return;
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, INFINITE);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
    started_ = false;
  }

 private:
  PROCESS_INFORMATION process_{};
  bool started_ = false;
};

TEST(FileCopy, PartialCopiesOfEndedProcessesGoThoseOfRunningOnesStay) {
  TempFolder folder;
  const std::string source = folder.path() + "fuente.md_", target = folder.path() + "Tsle1.md_";
  WriteWholeFile(source, "la empresa entera");
  IdleProcess writing, killed;
  ASSERT_TRUE(writing.started() && killed.started());
  killed.End();
  // Carries the id of a live process, so it counts as a copy still being written.
  const std::string running = PartialCopyPathOf(target, writing.id());
  const std::string abandoned[] = {
      folder.path() + "~parcial-Tsle1.md_",  // as earlier versions named them
      PartialCopyPathOf(target, killed.id()),
      PartialCopyPathOf(target),  // an earlier process with this one's id
  };
  for (const std::string& partial : abandoned) WriteWholeFile(partial, "la emp");
  WriteWholeFile(running, "la emp");
  // Partial copies to other files: of Tsle2.md_, and of x-Tsle1.md_ as earlier versions named them.
  WriteWholeFile(PartialCopyPathOf(folder.path() + "Tsle2.md_", killed.id()), "otra");
  // This name also ends in "-Tsle1.md_", but "x" is not a process id, so it must not be taken for
  // a partial copy of Tsle1.md_.
  WriteWholeFile(folder.path() + "~parcial-x-Tsle1.md_", "no es una copia de Tsle1.md_");

  std::vector<std::string> expected(std::begin(abandoned), std::end(abandoned));
  std::vector<std::string> found = AbandonedPartialCopiesOf(target);
  // Both lists are sorted, so the order in which the folder yields its entries does not matter.
  std::sort(found.begin(), found.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);
  // The three abandoned copies of Tsle1.md_ and the two of other files make five.
  EXPECT_EQ(AbandonedPartialCopiesIn(folder.path()).size(), std::size(abandoned) + 2) << "all but the running one's";

  // The running process's copy neither stops this one nor is touched by it.
  AppError error;
  EXPECT_TRUE(CopyToNewFile(source, target, error)) << error.Format();
  EXPECT_EQ(ReadWholeFile(target), "la empresa entera");
  // The copy cleared away the abandoned partial files of its own target as part of its work.
  for (const std::string& partial : abandoned) EXPECT_FALSE(PathExists(partial)) << partial;
  EXPECT_EQ(ReadWholeFile(running), "la emp");

  writing.End();
  // The same file becomes abandoned as soon as the process named in it has ended.
  EXPECT_EQ(AbandonedPartialCopiesOf(target), std::vector<std::string>{running});
}

// A running program's file could be renamed, and then not deleted: it is not moved.
TEST(FileCopy, MoveToNewFileLeavesARunningProgramsFileWhereItIs) {
  TempFolder folder;
  const std::string program = folder.path() + "Tessa110.exe", to = folder.path() + "Tessa110.exe.copia";
  ASSERT_TRUE(CopyFileW(Widen(ProgramsFolder() + "stub_main.exe").c_str(), Widen(program).c_str(), TRUE));
  // Declared after the folder and so destroyed before it: the process is gone by the time the
  // folder is cleaned up.
  IdleProcess running(program);
  ASSERT_TRUE(running.started());
  AppError error;
  EXPECT_FALSE(MoveToNewFile(program, to, error));
  EXPECT_EQ(error.number, ERROR_SHARING_VIOLATION);
  EXPECT_TRUE(PathExists(program));
  EXPECT_FALSE(PathExists(to));
}

TEST(FileCopy, PathTagStandsForThePathHoweverItIsSpelled) {
  TempFolder folder;
  MakeFolder(folder.path() + "Carpeta Larga");
  const std::string file = folder.path() + "Carpeta Larga\\Tslems.md_";
  wchar_t shortFolder[MAX_PATH];
  // Yields the short 8.3 form where the volume keeps one, and the path has to exist for that,
  // which is why the folder is made. The file itself is not created: a tag needs only the path.
  const DWORD shortLength = GetShortPathNameW(Widen(folder.path() + "Carpeta Larga\\").c_str(), shortFolder, MAX_PATH);
  ASSERT_GT(shortLength, 0u);
  const std::string tag = PathTag(file);
  // Sixteen hexadecimal digits, in capitals, are 64 bits.
  EXPECT_EQ(tag.size(), 16u);
  EXPECT_EQ(tag.find_first_not_of("0123456789ABCDEF"), std::string::npos) << tag;
  for (const std::string& spelling : {ToUpper(file), folder.path() + "Carpeta Larga\\.\\..\\Carpeta Larga\\TSLEMS.MD_",
                                      Narrow(shortFolder) + "tslems.md_"})
    EXPECT_EQ(PathTag(spelling), tag) << spelling;
  for (const std::string& other : {folder.path() + "Tslems.md_", folder.path() + "Carpeta Larga\\TsleEM.md_"})
    EXPECT_NE(PathTag(other), tag) << other;
  // The tag names files on disk: it never changes from one version to the next.
  EXPECT_EQ(PathTag("C:\\Tessaline\\Tslems.md_"), "36985E550D15ACC4");
}

}  // namespace
