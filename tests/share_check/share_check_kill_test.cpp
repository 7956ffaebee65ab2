// The share check's process killed right after each step of its re-creation (each file
// operation, and halfway through each copy), then run once more as usual: nothing is lost.
#include <windows.h>

#include <gtest/gtest.h>

#include <utility>

#include "common/path_tag.h"
#include "common/path_text.h"
#include "share_check/modRedXP.h"
#include "tests/share_check/share_check_installation.h"
#include "tests/support/fault_runner.h"
#include "tests/support/scripted_message_boxes.h"

namespace {

using Texts = std::vector<std::string>;
// A file and its own copy in Lib\, relative to the parent folder.
using Recreated = std::vector<std::pair<std::string, std::string>>;

const char* const kSucceeded =
    "Modifcación realizada con éxito, ejecute el programa nuevamente en las terminales de red para verificar que los "
    "cambios fueron efectuados exitosamente.";

std::string PartialOf(const std::string& path) {
  const size_t slash = path.rfind('\\');
  return path.substr(0, slash + 1) + "~parcial-" + path.substr(slash + 1);
}

// Re-creating one file: its copy is written under a partial name, flushed and renamed once
// complete, the file is deleted, written back the same way, and the copy deleted.
Texts StepsOfRecreating(const std::string& file, const std::string& copy) {
  return {"copied half of " + PartialOf(copy), "flushed " + PartialOf(copy), "renamed to " + copy,
          "deleted " + file,
          "copied half of " + PartialOf(file), "flushed " + PartialOf(file), "renamed to " + file,
          "deleted " + copy};
}

// Relative to the parent folder.
const Texts kAlways = {"Tessaline\\Tessa110.exe", "Tessaline\\Tslems.md_", "Tessaline\\TsleEM.md_"};

struct Layout {
  const char* name;
  Texts images;  // besides the main program and the databases, in their order
  bool killedInImagesOnly;  // the other files' steps are those of the layout above
};

const Layout kLayouts[] = {
    {"images here and one level up",
     {"Tessaline\\Tsl_Fondo.jpg", "Tsl_Fondo.jpg", "Tessaline\\Tsl_Fondo-110.jpg", "Tsl_Fondo-110.jpg"},
     false},
    // Its copy once went back into the program folder, where no such image was.
    {"an image only one level up", {"Tsl_Fondo-110.jpg"}, true},
};

// Each file with its own copy in Lib\: the file's name and the tag of its full path.
Recreated FilesOf(const ShareCheckInstallation& install, const Layout& layout) {
  Texts files = kAlways;
  files.insert(files.end(), layout.images.begin(), layout.images.end());
  Recreated recreated;
  for (const std::string& file : files)
    recreated.emplace_back(file, "Tessaline\\Lib\\" + FileNameOf(file) + ".copia-" + PathTag(install.parentFolder() + file));
  return recreated;
}

// Every file with its bytes, some larger than a copy's first block.
void Prepare(const ShareCheckInstallation& install, const Layout& layout) {
  for (const std::string& image : layout.images) install.CreateFileAt(install.parentFolder() + image);
  WriteWholeFile(install.programFolder() + "TsleEM.md_", std::string(3 * 1024 * 1024 + 17, 'm'));
}

// As any process would pass them, relative to `base`.
Texts Relative(const FaultRun& run, const std::string& base) {
  Texts relative;
  for (const std::string& step : run.steps) relative.push_back(StepOfAnyProcess(RelativeStep(step, base), run.processId));
  return relative;
}

TEST(ShareCheckKilled, AtEveryStepNothingIsLostAndTheNextRunPutsEveryFileBack) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    Texts points = {"created Tessaline\\Lib\\"};
    {
      ShareCheckInstallation install;
      Prepare(install, layout);
      for (const auto& [file, copy] : FilesOf(install, layout))
        for (const std::string& step : StepsOfRecreating(file, copy)) points.push_back(step);
      const FaultRun run = RunUntilFault("share-check", 0);
      ASSERT_EQ(run.exitCode, 0u);
      ASSERT_EQ(Relative(run, install.parentFolder()), points);
      EXPECT_EQ(run.messages, Texts{kSucceeded});
    }

    for (size_t point = 1; point <= points.size(); ++point) {
      if (layout.killedInImagesOnly && points[point - 1].find("Tsl_Fondo") == std::string::npos) continue;
      SCOPED_TRACE("killed after: " + points[point - 1]);
      ShareCheckInstallation install;
      Prepare(install, layout);
      const InstallationFiles before = install.Files();

      const FaultRun killed = RunUntilFault("share-check", static_cast<long>(point));
      ASSERT_EQ(killed.exitCode, kKilledExitCode);
      ASSERT_EQ(killed.steps.size(), point);
      // At the instant of the kill each file is whole under its name, or its copy is whole under
      // the copy's name; nothing incomplete has either name.
      const InstallationFiles after = install.Files();
      for (const auto& [file, copy] : FilesOf(install, layout)) {
        const auto kept = after.find(file), copied = after.find(copy);
        const bool fileWhole = kept != after.end() && kept->second == before.at(file);
        const bool copyWhole = copied != after.end() && copied->second == before.at(file);
        EXPECT_TRUE(fileWhole || copyWhole) << file;
        EXPECT_TRUE(kept == after.end() || fileWhole) << file << " is there, but not whole";
        EXPECT_TRUE(copied == after.end() || copyWhole) << copy << " is there, but not whole";
      }

      ScriptedMessageBoxes boxes;
      StartShareCheck();
      EXPECT_EQ(boxes.Texts(), Texts{kSucceeded});
      EXPECT_EQ(install.Files(), before) << "every file in place with its bytes, no copy left";
      EXPECT_EQ(install.SharedCheck(), "Si");
    }
  }
}

}  // namespace
