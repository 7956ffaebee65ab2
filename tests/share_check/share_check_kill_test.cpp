// The share check's process killed right after each step of its re-creation (each file
// operation, and halfway through each copy), then run once more as usual: nothing is lost. With
// the databases in the program folder and on another volume, where they are copied out.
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
// A file and its own copy in Lib\, as ShareCheckInstallation::Files() keys them.
using Recreated = std::vector<std::pair<std::string, std::string>>;

const char* const kSucceeded =
    "Modifcación realizada con éxito, ejecute el programa nuevamente en las terminales de red para verificar que los "
    "cambios fueron efectuados exitosamente.";

std::string PartialOf(const std::string& path) {
  const size_t slash = path.rfind('\\');
  return path.substr(0, slash + 1) + "~parcial-" + path.substr(slash + 1);
}

// Re-creating one file: it is moved to its copy's name, written back under a partial name,
// flushed and renamed once complete, and the copy deleted.
Texts StepsOfRecreating(const std::string& file, const std::string& copy) {
  return {"moved to " + copy,
          "copied half of " + PartialOf(file), "flushed " + PartialOf(file), "renamed to " + file,
          "deleted " + copy};
}

// The same for a file on another volume than Lib\: its copy is written as the copy back is,
// and the file then deleted.
Texts StepsOfRecreatingAcrossVolumes(const std::string& file, const std::string& copy) {
  return {"copied half of " + PartialOf(copy), "flushed " + PartialOf(copy), "renamed to " + copy,
          "deleted " + file,
          "copied half of " + PartialOf(file), "flushed " + PartialOf(file), "renamed to " + file,
          "deleted " + copy};
}

struct Layout {
  const char* name;
  DatabaseFolder databases;
  Texts images;  // besides the main program and the databases, in their order
  bool killedInImagesOnly;  // the other files' steps are those of the layout above
};

const Layout kLayouts[] = {
    {"images here and one level up", DatabaseFolder::kProgramFolder,
     {"Tessaline\\Tsl_Fondo.jpg", "Tsl_Fondo.jpg", "Tessaline\\Tsl_Fondo-110.jpg", "Tsl_Fondo-110.jpg"},
     false},
    // Its copy once went back into the program folder, where no such image was.
    {"an image only one level up", DatabaseFolder::kProgramFolder, {"Tsl_Fondo-110.jpg"}, true},
    // The databases cannot be renamed into Lib\: they are copied out.
    {"the databases on another volume", DatabaseFolder::kAnotherVolume, {}, false},
};

// Each file with its own copy in Lib\ (the file's name and the tag of its full path), as
// Files() keys them.
Recreated FilesOf(const ShareCheckInstallation& install, const Layout& layout) {
  Texts files = {install.programFolder() + "Tessa110.exe", install.databaseFolder() + "Tslems.md_",
                 install.databaseFolder() + "TsleEM.md_"};
  for (const std::string& image : layout.images) files.push_back(install.parentFolder() + image);
  Recreated recreated;
  for (const std::string& file : files)
    recreated.emplace_back(install.Relative(file), "Tessaline\\Lib\\" + FileNameOf(file) + ".copia-" + PathTag(file));
  return recreated;
}

// Every file with its bytes, some larger than a copy's first block.
void Prepare(const ShareCheckInstallation& install, const Layout& layout) {
  for (const std::string& image : layout.images) install.CreateFileAt(install.parentFolder() + image);
  WriteWholeFile(install.databaseFolder() + "TsleEM.md_", std::string(3 * 1024 * 1024 + 17, 'm'));
}

// As any process would pass them, relative as Files() keys the paths.
Texts Relative(const FaultRun& run, const ShareCheckInstallation& install) {
  Texts relative;
  for (const std::string& step : run.steps) {
    const size_t path = step.find(":\\") - 1;
    relative.push_back(StepOfAnyProcess(step.substr(0, path) + install.Relative(step.substr(path)), run.processId));
  }
  return relative;
}

TEST(ShareCheckKilled, AtEveryStepNothingIsLostAndTheNextRunPutsEveryFileBack) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    Texts points = {"created Tessaline\\Lib\\"};
    if (layout.databases == DatabaseFolder::kAnotherVolume) points.push_back(std::string("created ") + kAnotherVolumeFiles + "Lib\\");
    {
      ShareCheckInstallation install(layout.databases);
      Prepare(install, layout);
      for (const auto& [file, copy] : FilesOf(install, layout)) {
        const bool acrossVolumes = file.starts_with(kAnotherVolumeFiles);
        for (const std::string& step : acrossVolumes ? StepsOfRecreatingAcrossVolumes(file, copy) : StepsOfRecreating(file, copy))
          points.push_back(step);
      }
      const FaultRun run = RunUntilFault("share-check", 0);
      ASSERT_EQ(run.exitCode, 0u);
      ASSERT_EQ(Relative(run, install), points);
      EXPECT_EQ(run.messages, Texts{kSucceeded});
    }

    for (size_t point = 1; point <= points.size(); ++point) {
      if (layout.killedInImagesOnly && points[point - 1].find("Tsl_Fondo") == std::string::npos) continue;
      SCOPED_TRACE("killed after: " + points[point - 1]);
      ShareCheckInstallation install(layout.databases);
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
