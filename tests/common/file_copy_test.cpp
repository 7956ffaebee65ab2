#include <windows.h>

#include <gtest/gtest.h>

#include "common/directory_search.h"
#include "common/file_copy.h"
#include "common/text.h"
#include "tests/support/test_files.h"

namespace {

TEST(FileCopy, SameFileHoweverThePathsSpellIt) {
  TempFolder folder;
  MakeFolder(folder.path() + "Sub");
  WriteWholeFile(folder.path() + "Sub\\a.md_", "a");
  WriteWholeFile(folder.path() + "b.md_", "b");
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
  SetFileAttributesW(Widen(folder.path() + "h.md_").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  EXPECT_TRUE(AnyFileAt(folder.path() + "h.md_"));
  EXPECT_FALSE(AnyFileAt(folder.path() + "none.md_"));
  EXPECT_FALSE(AnyFileAt(folder.path()));
}

TEST(FileCopy, CopyAndDeleteReportWhyTheyFailed) {
  TempFolder folder;
  const std::string file = folder.path() + "a.md_", copy = folder.path() + "a.co_";
  WriteWholeFile(file, std::string(100000, 'x'));
  WriteWholeFile(copy, "older");

  AppError error;
  EXPECT_TRUE(CopyFileChecked(file, copy, error));
  EXPECT_EQ(ReadWholeFile(copy), ReadWholeFile(file)) << "over the file that was there";

  EXPECT_FALSE(CopyFileChecked(folder.path() + "missing.md_", copy, error));
  EXPECT_EQ(error.number, ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(error.description.empty());
  {
    LockedFile held(copy);
    EXPECT_FALSE(CopyFileChecked(file, copy, error));
    EXPECT_EQ(error.number, ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(DeleteFileChecked(copy, error));
    EXPECT_EQ(error.number, ERROR_SHARING_VIOLATION);
  }
  EXPECT_TRUE(DeleteFileChecked(copy, error));
  EXPECT_FALSE(PathExists(copy));
}

TEST(FileCopy, CopyToNewFileIsWholeOrLeavesTheTargetFolderAsItWas) {
  TempFolder from, to;
  WriteWholeFile(from.path() + "fuente.md_", std::string(200000, 'x'));
  WriteWholeFile(from.path() + "bloqueado.md_", "");
  WriteWholeFile(to.path() + "ocupado.md_", "lo que ya estaba");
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
    EXPECT_EQ(DirectoryEntries(to.path() + "*", kAttrHidden | kAttrSystem), std::vector<std::string>{"ocupado.md_"});
    EXPECT_EQ(ReadWholeFile(to.path() + "ocupado.md_"), "lo que ya estaba");
  }

  AppError error;
  EXPECT_TRUE(CopyToNewFile(from.path() + "fuente.md_", to.path() + "nuevo.md_", error));
  EXPECT_EQ(ReadWholeFile(to.path() + "nuevo.md_"), std::string(200000, 'x'));
  EXPECT_EQ(DirectoryEntries(to.path() + "*", 0).size(), 2u) << "no temporary file left";
  EXPECT_FALSE(CopyToNewFile(from.path() + "fuente.md_", to.path() + "no_existe\\nuevo.md_", error));
}

}  // namespace
