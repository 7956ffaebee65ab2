/*
 * Turns additions to and removals from the catalogue into entries of the change record, each with
 * a description and the state before and after; the catalogue itself is not touched here.
 */
#include "catalogue_loader/catalogue_row_record.h"

#include "common/change_record.h"

namespace {

std::string RowText(const std::string& name, const std::string& identifier) {
  return "fila del catálogo " + name + " (" + identifier + ")";
}

}  // namespace

void RecordCatalogueRowAdded(const std::string& name, const std::string& identifier) {
  RecordChange(RowText(name, identifier), "", "agregada");
}

void RecordCatalogueRowRemoved(const std::string& name, const std::string& identifier) {
  RecordChange(RowText(name, identifier), "en el catálogo", "removida");
}

// These rows are given as a number only, so one entry covers them all.
void RecordUnseenRowsRemoved(long count) {
  RecordChange(std::to_string(count) + " filas del catálogo agregadas por otro programa mientras se vaciaba",
               "en el catálogo", "removidas");
}
