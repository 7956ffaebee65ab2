#include "catalogue_loader/unattended_load.h"

#include <algorithm>
#include <vector>

#include "base/clock.h"
#include "catalogue_loader/catalogue_writer.h"
#include "catalogue_loader/company_identifier.h"
#include "catalogue_loader/company_scan.h"
#include "common/change_record.h"
#include "common/run_outcome.h"

void LoadFolderUnattended(db::Connection& catalogue, const LoaderFolders& folders) {
  std::vector<CompanyRow> companies;
  CompanyIdentifiers identifiers{Now};
  std::vector<std::string> skipped;
  // A scan that did not end has reported why; the rows it read are not all the folder holds.
  if (ScanCompanyFolder(catalogue, folders, companies, identifiers, &skipped) != ScanOutcome::Completed) return;
  if (companies.empty() && skipped.empty()) {
    // The scan has said so: the folder holds no company to load, which the command line asked for.
    NoteOutcome(RunOutcome::StepFailed);
    return;
  }
  // The scan marks every company the catalogue lacks for import.
  const auto marked = [](const CompanyRow& company) { return company.importState == ImportState::ToImport; };
  if (std::none_of(companies.begin(), companies.end(), marked)) {
    // The window's save would call this a failure; unattended it is nothing to do, unless a file
    // could not be read (the scan has named it): then not every company is in the catalogue.
    if (skipped.empty()) RecordMessage("Todas las empresas de la carpeta ya están en el catálogo.");
    return;
  }
  SaveCatalogue(catalogue, folders, companies);
}
