/*
 * Checks how attributes decide whether a file is found, at two levels: FileExists, which answers
 * for one path and can also set the file's attributes, and DirectoryEntries, which lists names by
 * an attribute mask. Every test gets a new temporary folder from the fixture and fills it through
 * Make. Attributes are read back afterwards to tell a file that was only found from one that was
 * changed.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "base/text.h"
#include "common/directory_search.h"
#include "common/file_presence.h"
#include "tests/support/test_files.h"

namespace {

class FilePresence : public ::testing::Test {
 protected:
  // Writes the content before setting the attributes, since a read-only file could not be written.
  // The given attributes replace the whole set, so no archive bit remains from the writing.
  std::string Make(const std::string& name, DWORD attributes) {
    std::string path = folder_.path() + name;
    WriteWholeFile(path, "x");
    SetFileAttributesW(Widen(path).c_str(), attributes);
    return path;
  }
  TempFolder folder_;
};

TEST_F(FilePresence, FindsFilesOfEveryAttributeAndAppliesTheWantedOnes) {
  struct Case {
    const char* name;
    DWORD attributes;
    // Attributes the file should end with; they matter only when apply is true. A read-only file
    // with wanted 0 ends at 0 if apply is true and stays read-only if it is false.
    int wanted;
    bool apply;
    int after;  // attributes afterwards, without archive
  } cases[] = {
      {"normal.exe", FILE_ATTRIBUTE_NORMAL, 0, false, 0},
      {"soloLectura.exe", FILE_ATTRIBUTE_READONLY, 0, false, FILE_ATTRIBUTE_READONLY},
      {"soloLecturaLimpio.exe", FILE_ATTRIBUTE_READONLY, 0, true, 0},
      {"oculto.exe", FILE_ATTRIBUTE_HIDDEN, 0, false, FILE_ATTRIBUTE_HIDDEN},
      // Found with mask 2, which equals the wanted value: left as it is.
      {"ocultoLectura.md_", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY, 2, true,
       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY},
      {"ocultoLecturaLimpio.md_", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY, 0, true, 0},
      {"sistema.dll", FILE_ATTRIBUTE_SYSTEM, 0, true, 0},
      // Hidden and system: found only with its own attributes as the mask.
      {"ocultoSistema.sys", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, 0, true, 0},
      {"ocultoSistemaQueda.sys", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, 0, false,
       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Make(c.name, c.attributes);
    EXPECT_TRUE(FileExists(path, c.wanted, c.apply));
    EXPECT_EQ(AttributesOf(path), c.after);
  }
}

TEST_F(FilePresence, NameInOtherLetterCaseIsTheSameFile) {
  Make("Tessa110.exe", FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(FileExists(folder_.path() + "TESSA110.EXE", 0, false));
}

TEST_F(FilePresence, FoldersPatternsAndMissingFilesAreNeverPresent) {
  // Both patterns below match this file's name, so a search that took them as wildcards would
  // report it as present.
  std::string hidden = Make("Tsle1.md_", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
  MakeFolder(folder_.path() + "Empresas");
  const std::string paths[] = {
      folder_.path(),
      folder_.path() + "Empresas",
      folder_.path() + "Empresas\\",
      folder_.path() + "*.md_",
      folder_.path() + "Tsle?.md_",
      folder_.path() + "NoExiste.exe",
      "",
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    // Called with apply true and wanted 0, so a wrong match would also strip the attributes of the
    // hidden file, which the check after the loop would show.
    EXPECT_FALSE(FileExists(path, 0, true));
  }
  EXPECT_EQ(AttributesOf(hidden), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY) << "nothing was changed";
}

TEST_F(FilePresence, DirectorySearchMasksListWhatTheyInclude) {
  Make("a_normal", FILE_ATTRIBUTE_NORMAL);
  Make("b_oculto", FILE_ATTRIBUTE_HIDDEN);
  Make("c_sistema", FILE_ATTRIBUTE_SYSTEM);
  Make("d_ambos", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  MakeFolder(folder_.path() + "e_carpeta");
  // Sorted because the file system promises no order for the names it returns.
  auto sorted = [&](int mask) {
    std::vector<std::string> names = DirectoryEntries(folder_.path() + "*", mask);
    std::sort(names.begin(), names.end());
    return names;
  };
  using V = std::vector<std::string>;
  // Normal files are listed under every mask; 2 adds hidden files, 4 system files and 16 folders.
  EXPECT_EQ(sorted(0), (V{"a_normal"}));
  EXPECT_EQ(sorted(2), (V{"a_normal", "b_oculto"}));
  EXPECT_EQ(sorted(4), (V{"a_normal", "c_sistema"}));
  // An entry needs all of its special attributes in the mask: d_ambos is both hidden and system,
  // so 2 or 4 alone leaves it out and only 6 lists it.
  EXPECT_EQ(sorted(6), (V{"a_normal", "b_oculto", "c_sistema", "d_ambos"}));
  EXPECT_EQ(sorted(16), (V{".", "..", "a_normal", "e_carpeta"}));
}

}  // namespace
