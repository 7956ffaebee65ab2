/*
 * Runs the path helpers over tables of literal paths and compares each answer with the expected
 * text. The helpers work on the text alone, so none of the paths has to exist. Folders are written
 * with their final backslash throughout, and an empty text means that a path has no folder part. A
 * failed comparison prints the path it was made with, and the loop goes on with the other rows.
 */
#include <gtest/gtest.h>

#include "common/path_text.h"

namespace {

TEST(PathText, FileNameAndFolder) {
  struct Case {
    const char* path;
    const char* name;
    const char* folder;
  } cases[] = {
      {"C:\\A\\file.tar.gz", "file.tar.gz", "C:\\A\\"},
      {"C:\\A\\", "", "C:\\A\\"},
      {"file.txt", "file.txt", ""},
      {"\\\\server\\share\\Tsl\\Tessa110.exe", "Tessa110.exe", "\\\\server\\share\\Tsl\\"},
      {"C:\\Año\\Compañía.md_", "Compañía.md_", "C:\\Año\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
  }
}

TEST(PathText, ParentFolder) {
  struct Case {
    const char* path;
    // The folder part is taken first and then one level is left out: "C:\A\B\x.exe" lies in
    // "C:\A\B\", whose parent is "C:\A\". A drive's root is its own parent.
    const char* parent;
  } cases[] = {
      {"C:\\A\\B\\", "C:\\A\\"}, {"C:\\A\\B\\x.exe", "C:\\A\\"}, {"C:\\A\\", "C:\\"},
      {"C:\\", "C:\\"},          {"C:\\x.exe", "C:\\"},          {"X:\\Tsl", "X:\\"},
      {"sin barra", ""},         {"", ""},                       {"\\\\server\\share\\Tsl\\", "\\\\server\\share\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParentFolderOf(c.path), c.parent) << c.path;
}

TEST(PathText, LastPositionIgnoresCase) {
  // Positions count from 1, which leaves 0 free to mean "not found".
  EXPECT_EQ(LastPositionOf("C:\\A\\B\\", "\\"), 7u);
  EXPECT_EQ(LastPositionOf("TsleTSLEtsle", "TSLE"), 9u);
  EXPECT_EQ(LastPositionOf("abc", "x"), 0u);
  EXPECT_EQ(LastPositionOf("", "\\"), 0u);
  EXPECT_EQ(LastPositionOf("ÑandúÑANDÚ", "ñandú"), 8u) << "byte position: Ñ and ú take two bytes each";
}

TEST(PathText, TrailingBackslash) {
  struct Case {
    const char* text;
    const char* added;
    const char* removed;
  } cases[] = {{"", "\\", ""}, {"C:", "C:\\", "C:"}, {"C:\\", "C:\\", "C:"}, {"C:\\A\\\\", "C:\\A\\\\", "C:\\A\\"}};
  for (const Case& c : cases) {
    // AddTrailingBackslash changes its argument in place and needs a copy, while
    // RemoveTrailingBackslash returns its result.
    std::string t = c.text;
    AddTrailingBackslash(t);
    EXPECT_EQ(t, c.added) << c.text;
    EXPECT_EQ(RemoveTrailingBackslash(c.text), c.removed) << c.text;
  }
}

// A folder read from the settings or the registry gets its final backslash once; no folder
// stays no folder.
TEST(PathText, AsFolder) {
  struct Case {
    const char* text;
    const char* folder;
  } cases[] = {{"C:\\Tessaline", "C:\\Tessaline\\"}, {"C:\\Tessaline\\", "C:\\Tessaline\\"}, {"D:", "D:\\"},
               {"D:\\", "D:\\"},  {"\\\\servidor\\Tsl", "\\\\servidor\\Tsl\\"}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(AsFolder(c.text), c.folder) << c.text;
}

}  // namespace
