#include "catalogue_loader/frmEMS_Cargar.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "catalogue_loader/catalogue_grid.h"
#include "catalogue_loader/catalogue_removal.h"
#include "catalogue_loader/catalogue_writer.h"
#include "catalogue_loader/company_grid_row.h"
#include "common/modVLM_Comun.h"
#include "ui/column_fit.h"
#include "ui/message_box.h"
#include "ui/twips.h"

namespace {

using ui::ButtonKind;
using ui::StandardImages;

// Design of the window, in twips.
constexpr double kDesignWidth = 11880, kDesignHeight = 6000;
constexpr double kToolbarHeight = 720;
constexpr double kGridLeft = 100, kGridTop = 800, kGridWidth = 11700, kGridHeight = 4995;
constexpr double kSideMargins = 200, kBottomMargin = 50;
constexpr COLORREF kBackColour = RGB(236, 233, 216);
const ui::FontChoice kFont = {"Arial", 8.25, false};
constexpr int kCheckSize = 13;  // pixels of the check-box pictures at 96 dots per inch

// The keys of the toolbar's commands and of the Eliminar menu's entries.
namespace command_key {
constexpr const char* kGuardar = "Guardar";
constexpr const char* kExplorar = "Explorar";
constexpr const char* kEliminar = "Eliminar";
constexpr const char* kOrdAs = "Ord_as";
constexpr const char* kOrdDesc = "Ord_desc";
constexpr const char* kPrimero = "Primero";
constexpr const char* kAnterior = "Anterior";
constexpr const char* kSiguiente = "Siguiente";
constexpr const char* kUltimo = "Ultimo";
constexpr const char* kSalir = "Salir";
constexpr const char* kElimEma = "Elim_EMA";
constexpr const char* kQuitarEma = "Quitar_EMA";
constexpr const char* kElimEms = "Elim_EMS";
}  // namespace command_key

// The keys follow the Spanish keyboard and programs: Ctrl+G "Guardar", Ctrl+A "Abrir", Supr.
const ui::Shortcut kDeleteKey = {VK_DELETE, 0, "Supr"};

const std::vector<ui::ToolbarButtonDesign> kButtons = {
    {201, command_key::kGuardar, ButtonKind::Button, "Guardar", "Guardar Modificaciones realizadas",
     {StandardImages::Standard, STD_FILESAVE}, {'G', FCONTROL, "Ctrl+G"}},
    {202, command_key::kExplorar, ButtonKind::Button, "Explorar", "Explorar nueva carperta",
     {StandardImages::Standard, STD_FILEOPEN}, {'A', FCONTROL, "Ctrl+A"}},
    {0, "Separador0", ButtonKind::Separator, "", "", {}},
    {203, command_key::kEliminar, ButtonKind::DropDown, "Eliminar", "Eliminar",
     {StandardImages::Standard, STD_DELETE}, kDeleteKey},
    {0, "", ButtonKind::Separator, "", "", {}},
    {204, command_key::kOrdAs, ButtonKind::Button, "Ordenar", "Orden asendente por la columna actual",
     {StandardImages::View, VIEW_SORTNAME}, {'A', FCONTROL | FSHIFT, "Ctrl+Mayús+A"}},
    {205, command_key::kOrdDesc, ButtonKind::Button, "Ordenar", "Orden desendente por la columna actual",
     {StandardImages::View, VIEW_SORTTYPE}, {'D', FCONTROL | FSHIFT, "Ctrl+Mayús+D"}},
    {0, "Separador1", ButtonKind::Separator, "", "", {}},
    {206, command_key::kPrimero, ButtonKind::Button, "Primer", "Ir al Primer Registro",
     {StandardImages::Standard, STD_UNDO}, {VK_HOME, FCONTROL, "Ctrl+Inicio"}},
    {207, command_key::kAnterior, ButtonKind::Button, "Anterior", "Ir al Registro Anterior",
     {StandardImages::History, HIST_BACK}, {VK_UP, FCONTROL, "Ctrl+Flecha arriba"}},
    {208, command_key::kSiguiente, ButtonKind::Button, "Siguiente", "Ir al Siguiente Registro",
     {StandardImages::History, HIST_FORWARD}, {VK_DOWN, FCONTROL, "Ctrl+Flecha abajo"}},
    {209, command_key::kUltimo, ButtonKind::Button, "Último", "Ir al Último Registro",
     {StandardImages::Standard, STD_REDOW}, {VK_END, FCONTROL, "Ctrl+Fin"}},
    {0, "Separador3", ButtonKind::Separator, "", "", {}},
    {210, command_key::kSalir, ButtonKind::Button, "Salir", "", {StandardImages::View, VIEW_NETDISCONNECT},
     {VK_ESCAPE, 0, "Esc"}},
};

const std::vector<ui::MenuEntryDesign> kEliminarMenu = {
    {301, command_key::kElimEma, "Eliminar Empresa Seleccionada", kDeleteKey},
    {302, command_key::kQuitarEma, "Remover la empresa seleccionada de la selección de empresas",
     {VK_DELETE, FCONTROL, "Ctrl+Supr"}},
    {303, command_key::kElimEms, "Remover los datos de la \"Selección de Empresas\"",
     {VK_DELETE, FCONTROL | FSHIFT, "Ctrl+Mayús+Supr"}},
};

bool Is(const std::string& key, const char* name) { return EqualsIgnoringCase(key, name); }

bool IsEliminarMenuEntry(const std::string& key) {
  for (const ui::MenuEntryDesign& entry : kEliminarMenu)
    if (Is(key, entry.key.c_str())) return true;
  return false;
}

std::unique_ptr<frmEMS_Cargar>& TheWindow() {
  static std::unique_ptr<frmEMS_Cargar> window;
  return window;
}

}  // namespace

frmEMS_Cargar::frmEMS_Cargar(db::Connection& catalogue, LoaderFolders folders)
    : catalogue_(catalogue),
      folders_(std::move(folders)),
      imlChk_(ui::ScaledPixels(kCheckSize), ui::ScaledPixels(kCheckSize)) {
  font_ = ui::CreateFontOf(kFont);
  imlChk_.Add("Chk_Ok", static_cast<HBITMAP>(ui::CheckBoxPicture(true, imlChk_.width()).get()));
  imlChk_.Add("Chk_No", static_cast<HBITMAP>(ui::CheckBoxPicture(false, imlChk_.width()).get()));

  ui::WindowCreateArgs args;
  args.className = L"TslEMS_Cargar";
  args.title = kWindowCaption;
  args.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  args.width = ui::TwipsToPixelsX(kDesignWidth);
  args.height = ui::TwipsToPixelsY(kDesignHeight);
  ui::CentreOnScreen(args);
  args.background = kBackColour;
  Create(args);

  tbarEMS_ = std::make_unique<ui::Toolbar>(handle(), kToolbarId, ui::TwipsToPixelsY(kToolbarHeight), kButtons,
                                           static_cast<HFONT>(font_.get()));
  tbarEMS_->SetMenu(command_key::kEliminar, kEliminarMenu);
  SetShortcuts(tbarEMS_->Accelerators());
  grdEMS_ = std::make_unique<ui::GridView>(handle(), kGridId, grid_, &imlChk_);
  grdEMS_->Place(kGridLeft, kGridTop, kGridWidth, kGridHeight);
  grdEMS_->onEnterCell = [this] { grdEMS_EnterCell(); };
  grdEMS_->onClick = [this] { grdEMS_Click(); };
  grdEMS_->onColumnResized = [this](int column) { userWidths_[column] = grid_.ColumnWidth(column); };
  // The grid first in the tab order: it has the focus at start, Tab goes on to the toolbar.
  SetWindowPos(grdEMS_->handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  // Form_Load: a command like any other, so that nothing of the user runs in the middle of it.
  Outcome loaded = Outcome::Failed;
  RunCommand([&] { loaded = subCtrIni(); });
  if (loaded == Outcome::Failed) {
    Destroy();
    throw RuntimeError(RuntimeErrorKind::ObjectUnloaded);
  }
}

// Unloads a window still open while the whole object is there to handle it.
frmEMS_Cargar::~frmEMS_Cargar() { Destroy(); }

void frmEMS_Cargar::ReportError(const std::string& text, const AppError& error) {
  ShowFailure(text, error, kWindowCaption, handle());
}

Outcome frmEMS_Cargar::subCtrIni() {
  Outcome outcome = SetUpGrid(grid_);
  if (outcome == Outcome::Done) {
    Form_Resize();
    if (ScanFolderIntoGrid() != ScanOutcome::Completed) outcome = Outcome::Failed;
  }
  grdEMS_->ModelChanged();
  return outcome;
}

ScanOutcome frmEMS_Cargar::ScanFolderIntoGrid() {
  std::vector<CompanyRow> companies;
  const ScanOutcome scan = ScanCompanyFolder(catalogue_, folders_, companies, identifiers_);
  // A scan that could not open the catalogue read nothing: the grid keeps what it showed.
  if (scan != ScanOutcome::NotStarted) WriteCompanyRows(grid_, companies);
  if (scan == ScanOutcome::Completed) RefreshImportMarks(grid_, true);
  // However the scan ended, the columns fit the new texts, the first company's first shown
  // cell is the current one, and the highlight and the toolbar follow.
  MeasureColumns();
  FitColumns();
  GoToFirstCell();
  HighlightCurrentCell();
  return scan;
}

void frmEMS_Cargar::GoToFirstCell() {
  for (int column = grid_.FixedColumns(); column < grid_.ColumnCount(); ++column) {
    if (grid_.ColumnWidth(column) == 0 || grid_.ColumnSkipped(column)) continue;
    grid_.SetCurrentColumn(column);
    break;
  }
  if (grid_.RowCount() > grid_.FixedRows()) {
    grid_.SetCurrentRow(grid_.FixedRows());
    grdEMS_->SetTopRow(grid_.FixedRows());
  }
}

void frmEMS_Cargar::MeasureColumns() {
  contentWidths_.assign(grid_.ColumnCount(), 0);
  for (int column = 0; column < grid_.ColumnCount(); ++column)
    if (DesignOfColumn(column).room.fitsContents) contentWidths_[column] = grdEMS_->ContentWidth(column);
}

void frmEMS_Cargar::FitColumns() {
  if (!grdEMS_) return;
  // Worked out in whole pixels, so that the columns fill the grid's width exactly. A second
  // pass when the scroll bars that the first widths brought or took away changed that width.
  const double twipsPerPixel = ui::TwipsPerPixelX();
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<ui::ColumnFit> columns;
    for (int column = 0; column < grid_.ColumnCount(); ++column) {
      const DesignedColumn design = DesignOfColumn(column);
      ui::ColumnFit fit;
      fit.least = ui::TwipsToPixelsX(design.width);
      fit.grows = design.room.grows;
      fit.yields = design.room.yields;
      fit.fixed = !design.room.fitsContents || userWidths_.contains(column);
      if (userWidths_.contains(column)) fit.least = ui::TwipsToPixelsX(userWidths_[column]);
      if (!fit.fixed && column < static_cast<int>(contentWidths_.size()))
        fit.content = ui::TwipsToPixelsX(contentWidths_[column]);
      columns.push_back(fit);
    }
    const int room = static_cast<int>(std::lround(grdEMS_->ViewWidth() / twipsPerPixel));
    const std::vector<int> widths = ui::FitColumnWidths(columns, room);
    bool changed = false;
    for (int column = 0; column < grid_.ColumnCount(); ++column) {
      const int twips = static_cast<int>(std::lround(widths[column] * twipsPerPixel));
      if (twips == grid_.ColumnWidth(column)) continue;
      grid_.SetColumnWidth(column, twips);
      changed = true;
    }
    grdEMS_->ModelChanged();
    if (!changed) break;
  }
}

void frmEMS_Cargar::HighlightCurrentCell() {
  try {
    const int row = grid_.CurrentRow(), column = grid_.CurrentColumn();
    // Wherever a highlight is (a sort moves it with its row), it goes: only the current cell has one.
    for (int r = grid_.FixedRows(); r < grid_.RowCount(); ++r) {
      for (int c = grid_.FixedColumns(); c < grid_.ColumnCount(); ++c) {
        ui::GridCell& cell = grid_.Cell(r, c);
        if (cell.backColour != kHighlightColour) continue;
        cell.backColour = grid_.colours.back;
        cell.bold = false;
      }
    }
    if (!grid_.IsFixed(row, column)) {
      // Cells with a colour of their own (the import marks) keep it.
      ui::GridCell& entered = grid_.Cell(row, column);
      if (entered.backColour == grid_.colours.back || entered.backColour == ui::kDefaultColour) {
        entered.backColour = kHighlightColour;
        entered.bold = true;
      }
    }
    const int firstDataRow = grid_.FixedRows(), lastRow = grid_.RowCount() - 1;
    tbarEMS_->EnableButton(command_key::kGuardar, true);
    tbarEMS_->EnableButton(command_key::kPrimero, row > firstDataRow);
    tbarEMS_->EnableButton(command_key::kAnterior, row > firstDataRow);
    const bool further = row < lastRow && grid_.RowCount() > firstDataRow;
    tbarEMS_->EnableButton(command_key::kSiguiente, further);
    tbarEMS_->EnableButton(command_key::kUltimo, further);
  } catch (const AppError& error) {
    ReportError("Error al actualizar los datos de la pantalla", error);
  }
}

void frmEMS_Cargar::GoToRow(int row) {
  try {
    grid_.SetCurrentRow(row);
    // grdEMS always offers both scroll bars when its cells need them.
    const double height = grdEMS_->ViewHeight();
    if (!grid_.RowIsVisible(row, height)) {
      for (int below = grid_.TopRow() + 1; below <= row; ++below) {
        if (grid_.RowIsVisible(below, height)) continue;
        grdEMS_->SetTopRow(row + grid_.TopRow() - below + 2);  // the row comes in near the bottom
        break;
      }
      if (!grid_.RowIsVisible(row, height)) grdEMS_->SetTopRow(row);
    }
  } catch (const AppError& error) {
    ReportError("Error al seleccionar el renglon", error);
  }
  grdEMS_->ModelChanged();
}

void frmEMS_Cargar::Form_Resize() {
  if (!handle() || IsIconic(handle())) return;
  RECT inner;
  GetClientRect(handle(), &inner);
  tbarEMS_->FitToParent();
  // A narrow window wraps the toolbar onto more rows: the grid keeps its gap below it.
  const double top = std::max(kGridTop, tbarEMS_->Height() * ui::TwipsPerPixelY() + kGridTop - kToolbarHeight);
  grdEMS_->Place(kGridLeft, top, inner.right * ui::TwipsPerPixelX() - kSideMargins,
                 inner.bottom * ui::TwipsPerPixelY() - top - kBottomMargin);
  FitColumns();
}

void frmEMS_Cargar::grdEMS_EnterCell() { HighlightCurrentCell(); }

void frmEMS_Cargar::grdEMS_Click() {
  try {
    if (grid_.CurrentColumn() == ColumnWithKey(grid_, column_key::kImportCheck)) {
      const int row = grid_.CurrentRow();
      const std::optional<ImportState> state = ImportStateOf(grid_, row);
      if (state == ImportState::ToImport) {
        SetImportState(grid_, row, ImportState::NotToImport);
      } else if (state == ImportState::NotToImport) {
        SetImportState(grid_, row, ImportState::ToImport);
      }
      RefreshImportMarks(grid_, false);
    }
  } catch (const AppError& error) {
    ReportError("Error al marcar la empresa", error);
  }
}

void frmEMS_Cargar::tbarEMS_ButtonClick(const std::string& key) {
  try {
    const int row = grid_.CurrentRow(), firstDataRow = grid_.FixedRows();
    if (Is(key, command_key::kGuardar)) {
      if (grid_.RowCount() <= firstDataRow) {
        MessageBeep(MB_OK);
        return;
      }
      // The window closes after a save, also one that failed: the failure has been reported.
      SaveCatalogue(catalogue_, folders_, ReadCompanyRows(grid_));
      Destroy();
    } else if (Is(key, command_key::kExplorar)) {
      std::string folder =
          BrowseForFolder(handle(), "Selecciona la carpeta donde se encuentran las empresas.", folders_.scan);
      if (folder.empty()) return;
      AddTrailingBackslash(folder);
      folders_.scan = folder;
      ScanFolderIntoGrid();
    } else if (Is(key, command_key::kEliminar)) {
      tbarEMS_ButtonMenuClick(command_key::kElimEma);
    } else if (Is(key, command_key::kOrdAs) || Is(key, command_key::kOrdDesc)) {
      grid_.SortBySelection(Is(key, command_key::kOrdAs) ? ui::SortOrder::Ascending : ui::SortOrder::Descending);
      // The highlighted cell moved with its row: the highlight goes back to the current cell.
      HighlightCurrentCell();
    } else if (Is(key, command_key::kPrimero)) {
      if (row > firstDataRow) {
        GoToRow(firstDataRow);
        HighlightCurrentCell();
      }
    } else if (Is(key, command_key::kAnterior)) {
      if (row > firstDataRow) {
        GoToRow(row - 1);
        HighlightCurrentCell();
      }
    } else if (Is(key, command_key::kSiguiente)) {
      GoToRow(row + 1);
      HighlightCurrentCell();
    } else if (Is(key, command_key::kUltimo)) {
      GoToRow(grid_.RowCount() - 1);
      HighlightCurrentCell();
    } else if (Is(key, command_key::kSalir)) {
      Destroy();
    }
  } catch (const AppError& error) {
    ReportError("Error al ejecutar el comando " + key, error);
  }
}

void frmEMS_Cargar::tbarEMS_ButtonMenuClick(const std::string& key) {
  if (Is(key, command_key::kElimEma)) {
    DeleteSelectedCompanyFile();
  } else if (Is(key, command_key::kQuitarEma)) {
    RemoveSelectedCompany();
  } else if (Is(key, command_key::kElimEms)) {
    // Yes empties the catalogue: No is preselected, so that Enter changes nothing.
    if (!Confirmed("¿ Deseas eliminar TODOS los datos de la selección de empresas ?")) return;
    ClearCatalogue(catalogue_);  // a failure has been reported; the rescan shows what the catalogue holds
    subCtrIni();
  }
}

bool frmEMS_Cargar::Confirmed(const std::string& question) {
  return ui::ShowMessage(question, kWindowCaption, MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2, handle()) == IDYES;
}

// Elim_EMA: the current row's file leaves the disk after two questions. A catalogue row that
// names the file leaves the catalogue with it, so that the main program never lists a company
// whose file is gone: the second question says so. The file goes first, then the rows, so that
// a delete that fails removes nothing. Then the grid is laid out and the scan folder scanned again.
void frmEMS_Cargar::DeleteSelectedCompanyFile() {
  if (!Confirmed("¿ Deseas eliminar físicamente el archivo seleccionado ?")) return;
  // Only a company row names a file: a heading row's texts are no path.
  const int row = grid_.CurrentRow();
  const std::string file = row >= grid_.FixedRows() ? ReadCompanyRow(grid_, row).Path() : std::string();
  if (file.empty()) {
    ui::ShowMessage("No se puede localizar el nombre del archivo", kWindowCaption, MB_ICONERROR | MB_OK, handle());
    return;
  }
  std::vector<CatalogueEntry> entries;
  try {
    entries = CatalogueEntriesNaming(catalogue_, file);
  } catch (const AppError& error) {
    // Whether a row names the file is unknown: the file stays.
    ReportError("Error al abrir la base de datos de la seleccion de empresas", error);
    return;
  }
  std::string question = std::string("Archivo seleccionado : ") + file + kLineBreak;
  for (const CatalogueEntry& entry : entries)
    question += "La empresa " + (entry.name.empty() ? entry.identifier : entry.name) +
                " también se removerá de la selección de empresas." + kLineBreak;
  question += "El archivo eliminado no podrá recuperarse ¿ Deseas continuar con la eliminación física del archivo "
              "seleccionado ?";
  if (!Confirmed(question)) return;
  AppError reason;
  if (DeleteFileTellingWhy(file, reason)) {
    for (const CatalogueEntry& entry : entries) {
      try {
        RemoveCatalogueEntry(catalogue_, entry);  // one removed meanwhile is gone already
      } catch (const AppError& error) {
        ReportError("No se pudo remover la empresa " + entry.name + " de la selección de empresas", error);
      }
    }
  } else {
    // A file in use stays, and so do the rows that name it: said here, as the rescan would list
    // it again or hide it.
    ReportError("No se pudo eliminar el archivo : " + file, reason);
  }
  subCtrIni();
}

// Quitar_EMA: the current row's company leaves the catalogue, after a question that names it;
// its file stays. Then the grid is laid out and the scan folder scanned again.
void frmEMS_Cargar::RemoveSelectedCompany() {
  const int row = grid_.CurrentRow();
  if (row < grid_.FixedRows()) {
    ui::ShowMessage("No se puede localizar la empresa seleccionada", kWindowCaption, MB_ICONERROR | MB_OK, handle());
    return;
  }
  const CompanyRow selected = ReadCompanyRow(grid_, row);
  const std::string file = selected.Path();
  const std::string company = selected.name.empty() ? file : selected.name;
  double catalogueId = 0;
  if (selected.importState != ImportState::InCatalogue || !ParseNumber(selected.catalogueId, catalogueId)) {
    ui::ShowMessage("La empresa " + company + " no se encuentra en la selección de empresas.", kWindowCaption,
                    MB_ICONERROR | MB_OK, handle());
    return;
  }
  const std::string question = "¿ Deseas remover la empresa " + company + " de la selección de empresas ?" +
                               kLineBreak + "Su archivo " + file + " no se eliminará.";
  if (!Confirmed(question)) return;
  try {
    if (!RemoveFromCatalogue(catalogue_, selected.identifier, static_cast<long>(catalogueId)))
      ui::ShowMessage("La empresa " + company + " ya no se encuentra en la selección de empresas.", kWindowCaption,
                      MB_ICONERROR | MB_OK, handle());
  } catch (const AppError& error) {
    ReportError("No se pudo remover la empresa " + company + " de la selección de empresas", error);
  }
  subCtrIni();
}

LRESULT frmEMS_Cargar::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED && grdEMS_) Form_Resize();
      break;
    case WM_COMMAND: {
      const std::string key = tbarEMS_ ? tbarEMS_->KeyOf(LOWORD(wParam)) : std::string();
      if (IsEliminarMenuEntry(key)) {
        tbarEMS_ButtonMenuClick(key);
      } else if (!key.empty() && tbarEMS_->IsButtonEnabled(key)) {
        // A shortcut key of a disabled button gives no command, as its button gives none.
        tbarEMS_ButtonClick(key);
      }
      if (grdEMS_) grdEMS_->ModelChanged();
      return 0;
    }
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (tbarEMS_ && tbarEMS_->HandleNotify(*reinterpret_cast<const NMHDR*>(lParam), result)) return result;
      break;
    }
    case WM_DESTROY:  // Form_Unload, never refused
      CloseCatalogueDatabase();
      break;
  }
  return Form::HandleMessage(message, wParam, lParam);
}

void ShowCatalogueWindow(db::Connection& catalogue, const LoaderFolders& folders) {
  TheWindow() = std::make_unique<frmEMS_Cargar>(catalogue, folders);
  TheWindow()->Show(SW_SHOWMAXIMIZED);
}

void RunCatalogueWindow() {
  if (TheWindow()) ui::RunUntilClosed(*TheWindow());
  TheWindow().reset();
}

frmEMS_Cargar* CatalogueWindow() { return TheWindow().get(); }
