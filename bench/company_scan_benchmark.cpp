// Scans a folder of company files with ScanCompanyFolder and, in the same run, opens and reads
// the same files directly through the data-access layer; prints both times, their ratio and the
// process's peak working set.
//   bench_company_scan.exe [file count [rounds]]      (default 1000 files, 3 rounds)
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "catalogue_loader/catalogue_grid.h"
#include "catalogue_loader/company_grid_row.h"
#include "catalogue_loader/company_scan.h"
#include "common/modVLM_Comun.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "tools/sample/sample_databases.h"
#include "ui/message_box.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double PeakWorkingSetMegabytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PeakWorkingSetSize / (1024.0 * 1024.0);
}

std::string NewFolder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::string folder = Narrow(temp) + "tsl_bench_" + std::to_string(GetCurrentProcessId()) + "\\";
  CreateDirectoryW(Widen(folder).c_str(), nullptr);
  CreateDirectoryW(Widen(folder + kCompanyFolder).c_str(), nullptr);
  return folder;
}

void RemoveFolder(const std::string& folder) {
  const std::string companies = folder + kCompanyFolder;
  for (const std::string& name : DirectoryEntries(companies + "*", 0)) DeleteFileW(Widen(companies + name).c_str());
  RemoveDirectoryW(Widen(companies).c_str());
  DeleteFileW(Widen(folder + kCatalogueFile).c_str());
  RemoveDirectoryW(Widen(folder).c_str());
}

// A catalogue that knows other companies, so that every look-up searches the whole table;
// `count` company files copied from one with twenty invoices and no identifier yet.
std::vector<std::string> MakeInstallation(const std::string& folder, int count) {
  sample::Catalogue catalogue;
  for (int i = 0; i < count; ++i)
    catalogue.companies.push_back({"Otra " + std::to_string(i), "OTRA-" + std::to_string(i), "", 2026});
  sample::CreateCatalogueDatabase(folder + kCatalogueFile, catalogue);

  sample::CompanyFile company;
  for (int n = 1; n <= 20; ++n) company.invoices.push_back({"A", n});
  const std::string first = folder + kCompanyFolder + "Tsle00000.md_";
  sample::CreateCompanyFile(first, company);
  std::vector<std::string> paths = {first};
  for (int i = 1; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Tsle%05d.md_", i);
    paths.push_back(folder + kCompanyFolder + name);
    CopyFileW(Widen(first).c_str(), Widen(paths.back()).c_str(), TRUE);
  }
  return paths;
}

// What the scan reads of each file, without the grid and the catalogue.
void ReadDirectly(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    db::Connection connection;
    connection.Open(JetConnectionText(path, CompanyFilePassword()), 30);
    db::Recordset table;
    table.Open("SELECT IdFact, Serie, NoFact FROM Facturas ORDER BY IdFact DESC", connection, db::CursorType::Keyset,
               db::LockType::Pessimistic, db::CommandType::Text);
    if (!table.IsEOF()) table.Field("NoFact");
    table.Open("DatosGenerales", connection, db::CursorType::Keyset, db::LockType::Pessimistic, db::CommandType::Table);
    table.Field("GUID_EMS");
    table.Open("Empresa", connection, db::CursorType::Keyset, db::LockType::Pessimistic, db::CommandType::Table);
    table.Field("NombreEmp");
    table.Field("EjercicioAct");
  }
}

// Wall-clock and processor seconds of one run: the processor time is the steadier figure
// on a machine that other work shares.
struct Timing {
  double wall = 0, processor = 0;
};

double ProcessorSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

Timing Timed(const std::function<void()>& work) {
  const Clock::time_point start = Clock::now();
  const double processor = ProcessorSeconds();
  work();
  return {SecondsSince(start), ProcessorSeconds() - processor};
}

// The window's load: the scan, its rows into the grid, the marks.
void Scan(const LoaderFolders& folders) {
  ui::GridModel grid;
  std::vector<CompanyRow> companies;
  CompanyIdentifiers identifiers(Now);
  if (SetUpGrid(grid) == Outcome::Failed ||
      ScanCompanyFolder(*CatalogueConnection(), folders, companies, identifiers) != ScanOutcome::Completed)
    std::printf("the scan failed\n");
  WriteCompanyRows(grid, companies);
  RefreshImportMarks(grid, true);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int count = argc > 1 ? _wtoi(argv[1]) : 1000;
  const int rounds = argc > 2 ? _wtoi(argv[2]) : 3;
  ui::SetMessageBoxFunction([](HWND, const std::string& text, const std::string&, UINT) {
    std::printf("message: %s\n", text.c_str());
    return IDNO;
  });

  const std::string folder = NewFolder();
  std::printf("making %d company files in %s ...\n", count, folder.c_str());
  const std::vector<std::string> paths = MakeInstallation(folder, count);
  const double peakBefore = PeakWorkingSetMegabytes();

  LoaderFolders folders{folder, ""};
  folders.scan = folders.ProgramCompanyFolder();
  if (!OpenCatalogueDatabase(folder, CatalogueVersionCheck::None)) return 1;

  const Timing first = Timed([&] { Scan(folders); });  // gives every file its identifier
  std::printf("first scan (writes identifiers): %7.2f s wall, %7.2f s processor\n", first.wall, first.processor);
  const double peakScan = PeakWorkingSetMegabytes();

  // Rounds alternate which goes first; the best of each counts.
  Timing bestScan{1e9, 1e9}, bestDirect{1e9, 1e9};
  for (int round = 0; round < rounds; ++round) {
    Timing scan, direct;
    if (round % 2 == 0) {
      direct = Timed([&] { ReadDirectly(paths); });
      scan = Timed([&] { Scan(folders); });
    } else {
      scan = Timed([&] { Scan(folders); });
      direct = Timed([&] { ReadDirectly(paths); });
    }
    std::printf("round %d: scan %7.2f s wall %7.2f s processor; direct reads %7.2f s wall %7.2f s processor\n",
                round + 1, scan.wall, scan.processor, direct.wall, direct.processor);
    bestScan = {std::min(bestScan.wall, scan.wall), std::min(bestScan.processor, scan.processor)};
    bestDirect = {std::min(bestDirect.wall, direct.wall), std::min(bestDirect.processor, direct.processor)};
  }
  CloseCatalogueDatabase();

  std::printf("files: %d; catalogue rows: %d\n", count, count);
  std::printf("best scan:         %7.2f s wall, %7.2f s processor\n", bestScan.wall, bestScan.processor);
  std::printf("best direct reads: %7.2f s wall, %7.2f s processor\n", bestDirect.wall, bestDirect.processor);
  std::printf("ratio scan / direct: %.2f wall, %.2f processor\n", bestScan.wall / bestDirect.wall,
              bestScan.processor / bestDirect.processor);
  std::printf("peak working set: %.1f MB before the scans, %.1f MB after the first, %.1f MB at the end\n", peakBefore,
              peakScan, PeakWorkingSetMegabytes());
  RemoveFolder(folder);
  return 0;
}
