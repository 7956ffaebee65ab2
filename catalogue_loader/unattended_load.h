// LoadFolderUnattended: what /cargar:FOLDER /silencioso asks of the loader, the window's work
// without the window.
#pragma once

#include "catalogue_loader/loader_folders.h"
#include "db/connection.h"

// Scans the scan folder as the window's load does, and stores every
// company the catalogue lacks, as "Guardar" does with every row marked. A file that cannot be
// opened is skipped (the unattended answer to the scan's question is Yes). Nothing is stored
// when the scan ended early, and nothing is done when the catalogue has every company.
void LoadFolderUnattended(db::Connection& catalogue, const LoaderFolders& folders);
