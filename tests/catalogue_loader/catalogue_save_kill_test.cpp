// The loader's save killed right after each step of its copies (halfway, complete, named),
// then the loader run once more as usual: no company file lost, no row stored twice, and a copy
// that got no row is listed again by the next scan.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "catalogue_loader/catalogue_writer.h"
#include "common/catalogue_connection.h"
#include "common/directory_search.h"
#include "common/path_text.h"
#include "tests/catalogue_loader/loader_fixture.h"
#include "tests/support/fault_runner.h"
#include "tests/support/scripted_message_boxes.h"

namespace {

using Texts = std::vector<std::string>;

struct Source {
  const char* file;    // in the folder the companies are loaded from
  const char* stored;  // the name it gets in the program company folder
  const char* identifier;
};

// A regular file, a backup, and a file whose stored name is taken.
const Source kSources[] = {
    {"TsleUno.md_", "TsleUno.md_", "UNO"},
    {"TslrEDos.md_", "TsleDos.md_", "DOS"},
    {"TsleResidente.md_", "Tsle00000.md_", "OTRA"},
};

class CatalogueSaveKilled : public LoaderTest {
 protected:
  // The installation as it was before the save: one company in the catalogue and its file.
  void Prepare(const std::string& residentBytes) {
    RemoveTree(CompanyFolder());
    MakeFolder(CompanyFolder());
    WriteWholeFile(CompanyPath("TsleResidente.md_"), residentBytes);
    UseCatalogue({.companies = {{"Residente", "RESIDENTE", CompanyPath("TsleResidente.md_"), 2026}}});
  }

  // Scans the source folder with every new company marked and saves, as the window does.
  void LoadAndSave() {
    ScriptedMessageBoxes boxes;
    folders_.scan = elsewhere_.path();
    EXPECT_EQ(SaveCatalogue(Catalogue(), folders_, ScanRows()), Outcome::Done);
  }

  // The steps of a save of the sources, in the order the scan lists them.
  Texts SaveSteps() {
    Texts steps;
    Texts listed = DirectoryEntries(elsewhere_.path() + "Tsle*.md*", 0);
    for (const std::string& name : DirectoryEntries(elsewhere_.path() + "TslrE*.md*", 0)) listed.push_back(name);
    for (const std::string& name : listed) {
      for (const Source& source : kSources) {
        if (name != source.file) continue;
        const std::string partial = "~parcial-" + std::string(source.stored);
        steps.push_back("copied half of " + partial);
        steps.push_back("flushed " + partial);
        steps.push_back("renamed to " + std::string(source.stored));
      }
    }
    return steps;
  }

  FaultRun SaveUntil(long point) {
    CloseCatalogueDatabase();  // the other process opens it alone
    const FaultRun run =
        RunUntilFault("catalogue-save", point, {install_.programFolder(), elsewhere_.path()});
    EXPECT_TRUE(OpenCatalogueDatabase(install_.programFolder(), CatalogueVersionCheck::None));
    return run;
  }
};

TEST_F(CatalogueSaveKilled, AtEveryStepNoCompanyIsLostOrStoredTwice) {
  std::map<std::string, std::string> sourceBytes;  // identifier -> the company file's bytes
  for (const Source& source : kSources) {
    sample::CreateCompanyFile(elsewhere_.path() + source.file, {.name = source.file, .guid = source.identifier});
    sourceBytes[source.identifier] = ReadWholeFile(elsewhere_.path() + source.file);
  }
  sample::CreateCompanyFile(CompanyPath("TsleResidente.md_"), {.name = "Residente", .guid = "RESIDENTE"});
  sourceBytes["RESIDENTE"] = ReadWholeFile(CompanyPath("TsleResidente.md_"));
  Prepare(sourceBytes["RESIDENTE"]);
  const Texts points = SaveSteps();
  Texts storedNames = {"TsleResidente.md_"};
  for (const Source& source : kSources) storedNames.push_back(source.stored);
  std::sort(storedNames.begin(), storedNames.end());
  {
    const FaultRun run = SaveUntil(0);
    ASSERT_EQ(run.exitCode, 0u);
    Texts steps;
    for (const std::string& step : run.steps)
      steps.push_back(StepOfAnyProcess(RelativeStep(step, CompanyFolder()), run.processId));
    ASSERT_EQ(steps, points);
    EXPECT_EQ(run.messages, Texts{"Se cargaron 3 empresas al catálogo."});
  }

  for (size_t point = 1; point <= points.size(); ++point) {
    SCOPED_TRACE("killed after: " + points[point - 1]);
    Prepare(sourceBytes["RESIDENTE"]);
    const FaultRun killed = SaveUntil(static_cast<long>(point));
    ASSERT_EQ(killed.exitCode, kKilledExitCode);
    ASSERT_EQ(killed.steps.size(), point);

    // The next scan of the program company folder lists every complete copy, and a copy
    // without a row as not in the catalogue; nothing incomplete has a company file's name.
    std::set<std::string> catalogued;
    for (const CatalogueRow& row : CatalogueRows()) catalogued.insert(row.identifier);
    {
      ScriptedMessageBoxes boxes;
      folders_.scan = CompanyFolder();
      ui::GridModel grid = Scan();
      const Texts listed = ColumnOf(grid, "EMS_ARCH");
      for (const std::string& name : DirectoryEntries(CompanyFolder() + "*", kAttrHidden | kAttrSystem)) {
        const bool isListed = std::find(listed.begin(), listed.end(), name) != listed.end();
        EXPECT_NE(isListed, name.starts_with("~parcial-")) << name;
      }
      for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
        const std::string identifier = CellOf(grid, row, "EMS_GUID");
        EXPECT_TRUE(ReadWholeFile(CompanyPath(CellOf(grid, row, "EMS_ARCH"))) == sourceBytes[identifier])
            << CellOf(grid, row, "EMS_ARCH") << " is not whole";
        EXPECT_EQ(CellOf(grid, row, "EMS_IMP_CAT0"), catalogued.count(identifier) ? "0" : "1") << identifier;
      }
    }

    LoadAndSave();
    std::multiset<std::string> identifiers;
    for (const CatalogueRow& row : CatalogueRows()) {
      identifiers.insert(row.identifier);
      EXPECT_TRUE(ReadWholeFile(row.location) == sourceBytes[row.identifier]) << row.location << " is not whole";
    }
    EXPECT_EQ(identifiers, (std::multiset<std::string>{"DOS", "OTRA", "RESIDENTE", "UNO"}));
    for (const Source& source : kSources)
      EXPECT_TRUE(ReadWholeFile(elsewhere_.path() + source.file) == sourceBytes[source.identifier]) << source.file;
    // One file per company, each under the name a save without a kill gives it: a copy that
    // got no row is the one recorded, never copied a second time under a free name; no partial
    // copy or temporary file is left behind.
    Texts files = DirectoryEntries(CompanyFolder() + "*", kAttrHidden | kAttrSystem);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, storedNames);
  }
}

}  // namespace
