/*
 * Builds the data layer's errors: fixed ones for conditions such as a closed object or a missing
 * current row, and EmbeddedEngineError, which translates a SQLite result code into an ADO-style
 * number and a Spanish text. SQLite's own message is not passed on; it is only searched for the
 * name of a missing table or column. Many failures share kFailure, so the number alone does not
 * tell them apart.
 */
#include "db/engine_errors.h"

#include <sqlite3.h>

#include <string_view>

namespace db {
namespace {

// ADO's numbers for what the Jet provider reports.
constexpr long kFailure = -2147467259;          // E_FAIL: most of Jet's errors come as this
// These negative numbers are HRESULTs read as signed 32-bit values: 0x8007000E is 2147942414, and
// taking away 4294967296 leaves -2147024882.
constexpr long kOutOfMemory = -2147024882;      // E_OUTOFMEMORY
constexpr long kCommandError = -2147217900;     // DB_E_ERRORSINCOMMAND
constexpr long kMissingValue = -2147217904;     // DB_E_PARAMNOTOPTIONAL: a name Jet does not know
constexpr long kNoTable = -2147217865;          // DB_E_NOTABLE
constexpr long kIntegrity = -2147217873;        // DB_E_INTEGRITYVIOLATION
constexpr long kDeletedRow = -2147217885;       // DB_E_DELETEDROW
constexpr long kValueTooLong = -2147217887;     // DB_E_ERRORSOCCURRED, a value too long
constexpr long kPermission = -2147217911;       // DB_SEC_E_PERMISSIONDENIED
constexpr long kTypeMismatch = -2147217913;     // DB_E_CANTCONVERTVALUE
// One of ADO's own errors, so it is the bare code, as AdoErrorNumber would give it: 0x800A0E80
// becomes 3712.
constexpr long kCancelled = 3712;               // adErrOperationCancelled

// For message texts only: apostrophes inside the name are not doubled, so the result is no SQL
// literal.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The name the engine's message gives after `prefix` ("no such table: Facturas"); empty when
// the message is another.
std::string NameAfter(const std::string& message, std::string_view prefix) {
  // The match is exact and must start the message, so it depends on SQLite's wording, including
  // the blank after the colon.
  return message.starts_with(prefix) ? message.substr(prefix.size()) : std::string();
}

AppError InternalError(int code) {
  // The number is the general one, so the code in the text is what tells these errors apart.
  return {kFailure, "Error interno del motor de base de datos (código " + std::to_string(code) + ")."};
}

}  // namespace

// 3021, like 3251, 3265 and 3704 below, is an ADO code in the bare form AdoErrorNumber produces,
// so handlers that test the number work with either engine.
AppError NoCurrentRowError() {
  return {3021, "BOF o EOF es True, o el registro actual se eliminó. La operación solicitada requiere un "
                "registro actual."};
}

AppError NotUpdatableError() {
  return {3251, "El conjunto de registros actual no admite actualizaciones. Puede que se trate de una "
                "limitación del proveedor o del tipo de bloqueo seleccionado."};
}

AppError ItemNotFoundError() {
  return {3265, "No se encontró el elemento en la colección correspondiente al nombre o al ordinal solicitado."};
}

// Connection::Engine throws this when no engine is open.
AppError ObjectClosedError() { return {3704, "No se permite realizar esta operación si el objeto está cerrado."}; }

AppError DeletedRowError() {
  return {kDeletedRow, "El identificador de fila hace referencia a una fila eliminada o marcada para eliminación."};
}

AppError ValueTooLongError() {
  return {kValueTooLong, "El campo es demasiado pequeño para aceptar la cantidad de datos que intentó agregar. "
                         "Intente insertar o pegar menos datos."};
}

AppError FileNotFoundError(const std::string& path) {
  return {kFailure, "No se pudo encontrar el archivo " + Quoted(path) + "."};
}

AppError FileExistsError(const std::string& path) {
  return {kFailure, "La base de datos " + Quoted(path) + " ya existe."};
}

AppError EmbeddedEngineError(int resultCode, const std::string& path, const std::string& engineMessage) {
  // SQLITE_CONSTRAINT_UNIQUE, for example, is 2067 (0x813); its low byte is 19, SQLITE_CONSTRAINT.
  const int code = resultCode & 0xFF;  // the primary code of an extended one
  switch (code) {
    // SQLite uses this one code for many mistakes in a statement, so only the message can single
    // out a missing name: "no such table: Facturas" gives kNoTable and names Facturas. A syntax
    // error falls through to the general text.
    case SQLITE_ERROR: {
      if (const std::string table = NameAfter(engineMessage, "no such table: "); !table.empty())
        return {kNoTable, "No se encuentra la tabla o consulta " + Quoted(table) +
                              ". Compruebe que existe y que su nombre está bien escrito."};
      if (const std::string column = NameAfter(engineMessage, "no such column: "); !column.empty())
        return {kMissingValue, "No se encuentra el campo " + Quoted(column) + "."};
      return {kCommandError, "Error en la instrucción SQL."};
    }
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return {kPermission, "No tiene los permisos necesarios para usar el archivo " + Quoted(path) + "."};
    case SQLITE_ABORT:
      return {kFailure, "La operación se anuló y sus cambios se descartaron."};
    case SQLITE_BUSY:
      return {kFailure, "No se pudo usar " + Quoted(path) + "; el archivo ya está en uso."};
    // Unlike SQLITE_BUSY, which means another connection holds the file, this is a conflict within
    // the same connection or a shared cache, so the text names no file.
    case SQLITE_LOCKED:
      return {kFailure, "No se pudo actualizar; bloqueado actualmente."};
    case SQLITE_NOMEM:
      return {kOutOfMemory, "Memoria insuficiente."};
    case SQLITE_READONLY:
      return {kFailure, "No se puede actualizar. La base de datos o el objeto es de sólo lectura."};
    case SQLITE_INTERRUPT:
      return {kCancelled, "Se canceló la operación."};
    case SQLITE_IOERR:
      return {kFailure, "Error de disco o de red al usar " + Quoted(path) + "."};
    case SQLITE_CORRUPT:
      return {kFailure, "No se puede abrir la base de datos " + Quoted(path) +
                            ". Puede que no sea una base de datos reconocida o que el archivo esté dañado."};
    case SQLITE_FULL:
      return {kFailure, "No hay suficiente espacio en el disco."};
    case SQLITE_CANTOPEN:
      return {kFailure, "No se puede abrir el archivo " + Quoted(path) +
                            ". Está abierto en modo exclusivo por otro usuario o se necesita permiso para ver sus datos."};
    case SQLITE_PROTOCOL:
      return {kFailure, "No se pudo usar " + Quoted(path) + "; otro programa lo tiene bloqueado."};
    // The statement was prepared against an older table layout; running the operation again
    // prepares it afresh.
    case SQLITE_SCHEMA:
      return {kFailure, "La estructura de la base de datos cambió mientras se usaba. Repita la operación."};
    case SQLITE_TOOBIG:
      return ValueTooLongError();
    // Masking has removed which constraint failed, so the text lists the possible causes together.
    case SQLITE_CONSTRAINT:
      return {kIntegrity, "No se realizaron los cambios solicitados en la tabla: crearían valores duplicados o "
                          "dejarían vacío un campo requerido, o una regla de la base de datos los impide."};
    case SQLITE_MISMATCH:
      return {kTypeMismatch, "No coinciden los tipos de datos en la expresión de criterios."};
    case SQLITE_NOLFS:
      return {kFailure, "El archivo " + Quoted(path) + " es demasiado grande para el sistema de archivos."};
    // A wrong password and a file that is no database both end here, so the text offers each as a
    // cause.
    case SQLITE_NOTADB:
      return {kFailure, "Formato de base de datos no reconocido " + Quoted(path) +
                            ": el archivo está dañado, no es una base de datos o tiene otra contraseña."};
    // Codes that are not errors, such as SQLITE_DONE, would land here too, so callers should pass
    // only failures.
    default:  // the engine's own mistakes (SQLITE_INTERNAL, SQLITE_MISUSE, SQLITE_RANGE, ...)
      return InternalError(code);
  }
}

}  // namespace db
