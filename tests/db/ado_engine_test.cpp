/*
 * Checks the ADO side of the database layer where a real ADO open is expected to fail, so the
 * pieces are proved separately. Error numbers, variant conversion, search criteria and connection
 * texts are tested as plain functions, and late-bound calls run against another automation object.
 * The JetEngineChoice tests then write files to a temporary folder and open them through
 * db::Connection, telling from the resulting error which engine the file's first bytes led to. The
 * last test follows such an error up to the message box the user sees. OpenFailure is the shared
 * step that turns a failed open into an error to compare.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "base/text.h"
#include "common/catalogue_connection.h"
#include "common/database_passwords.h"
#include "db/ado_engine.h"
#include "db/ado_errors.h"
#include "db/com_objects.h"
#include "db/connection.h"
#include "db/connection_text.h"
#include "db/engine_errors.h"
#include "db/variant_value.h"
#include "tests/db/jet_files.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/test_files.h"
#include "tools/sample/sample_databases.h"

namespace {

using db::FieldValue;
using db::com::Arguments;
using db::com::Variant;

// Opens a fresh connection and hands back the error for the caller to compare. A failed open must
// also leave the connection closed. ADD_FAILURE doesn't stop the test, so after an unexpected
// success the caller goes on with an empty error.
AppError OpenFailure(const std::string& connectionText) {
  db::Connection connection;
  try {
    connection.Open(connectionText, 30);
  } catch (const AppError& error) {
    EXPECT_EQ(connection.State(), db::kStateClosed);
    return error;
  }
  ADD_FAILURE() << "the open succeeded";
  return {};
}

// Two numbering rules meet here. Codes of the 0x800A facility give their low word, as 0x800A0BCD
// gives 0x0BCD = 3021; the others keep the whole HRESULT read as a signed 32-bit number, as
// 0x80004005 gives -2147467259.
TEST(AdoErrors, NumbersAreTheOnesTheProgramsReported) {
  struct Case {
    HRESULT hr;
    long number;
  } cases[] = {
      {static_cast<HRESULT>(0x800A0E7A), 3706},         // provider cannot be found
      {static_cast<HRESULT>(0x800A0BCD), 3021},         // BOF or EOF
      {static_cast<HRESULT>(0x800A0CC1), 3265},         // item not in the collection
      {static_cast<HRESULT>(0x80004005), -2147467259},  // Jet's "could not find file", "not a valid password"
      {static_cast<HRESULT>(0x80040E4D), -2147217843},  // authentication failed
      {static_cast<HRESULT>(0x80040E21), -2147217887},  // multiple-step operation
  };
  for (const Case& c : cases) EXPECT_EQ(db::AdoErrorNumber(c.hr), c.number) << std::hex << c.hr;
}

// Stands for an object that delays its error details. COM lets Invoke return an EXCEPINFO with
// only this callback set, and the receiver must call it before reading scode or the description.
HRESULT STDAPICALLTYPE FillInLater(EXCEPINFO* exception) {
  exception->scode = static_cast<HRESULT>(0x80004005);
  exception->bstrDescription = SysAllocString(L"No se encontró el archivo 'C:\\Año\\x.md_'.");
  return S_OK;
}

// Covers the places where an automation error can carry its number: scode, wCode, or a callback
// that supplies scode later. The trailing line break of a provider's description is expected to be
// cut, since the text goes on into messages.
TEST(AdoErrors, RaisedExceptionGivesItsNumberAndDescription) {
  struct Case {
    const char* name;
    EXCEPINFO exception;
    const wchar_t* description;
    long number;
    std::string expected;
  } cases[] = {
      {"ADO's own code", {0, 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr, static_cast<HRESULT>(0x800A0E7A)},
       L"Provider cannot be found. It may not be properly installed.", 3706,
       "Provider cannot be found. It may not be properly installed."},
      {"provider error with a line break", {0, 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr, static_cast<HRESULT>(0x80040E4D)},
       L"Not a valid password.\r\n", -2147217843, "Not a valid password."},
      {"wCode wins", {3265, 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0},
       L"Item cannot be found in the collection corresponding to the requested name or ordinal.", 3265,
       "Item cannot be found in the collection corresponding to the requested name or ordinal."},
      {"deferred", {0, 0, nullptr, nullptr, nullptr, 0, nullptr, FillInLater, 0}, nullptr, -2147467259,
       "No se encontró el archivo 'C:\\Año\\x.md_'."},
  };
  // The cases are taken by non-const reference because the conversion changes the EXCEPINFO. Both
  // strings must be null afterwards: their ownership passes to ErrorFromInvoke, and a caller that
  // freed them again would free them twice.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.description) c.exception.bstrDescription = SysAllocString(c.description);
    c.exception.bstrSource = SysAllocString(L"Microsoft JET Database Engine");
    AppError error = db::ErrorFromInvoke(DISP_E_EXCEPTION, c.exception);
    EXPECT_EQ(error.number, c.number);
    EXPECT_EQ(error.description, c.expected);
    EXPECT_EQ(c.exception.bstrDescription, nullptr);
    EXPECT_EQ(c.exception.bstrSource, nullptr);
  }

  // No description at all: the system's text, or the HRESULT when the system has none.
  EXCEPINFO silent = {};
  // 0x800A7FF3 was chosen as a code with no system text, so the description falls back to the
  // HRESULT in hex while the number is still the low word, 0x7FF3 = 32755.
  silent.scode = static_cast<HRESULT>(0x800A7FF3);
  AppError error = db::ErrorFromInvoke(DISP_E_EXCEPTION, silent);
  EXPECT_EQ(error.number, 0x7FF3);
  EXPECT_EQ(error.description, "Error 0x800A7FF3");
  EXCEPINFO unused = {};
  // With any result other than DISP_E_EXCEPTION the EXCEPINFO isn't filled in, so number and text
  // have to come from the HRESULT itself.
  EXPECT_EQ(db::ErrorFromInvoke(static_cast<HRESULT>(0x800A7FF3), unused).Format(), "Error # 32755; Error 0x800A7FF3");
}

TEST(VariantConversion, AdoValuesBecomeFieldValues) {
  struct Case {
    const char* name;
    VARIANT value;
    FieldValue expected;
  };
  std::vector<Case> cases;
  // Sets the type first and then lets the case fill in its value. The VARIANT is copied bit by bit
  // into the vector, so a BSTR inside it belongs to the stored copy, and the loop below clears it
  // once.
  auto add = [&](const char* name, VARTYPE type, auto set, FieldValue expected) {
    VARIANT v;
    VariantInit(&v);
    v.vt = type;
    set(v);
    cases.push_back({name, v, expected});
  };
  add("empty", VT_EMPTY, [](VARIANT&) {}, FieldValue::Null());
  add("null", VT_NULL, [](VARIANT&) {}, FieldValue::Null());
  add("true", VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_TRUE; }, FieldValue::Boolean(true));
  add("false", VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_FALSE; }, FieldValue::Boolean(false));
  // 200 is above 127, so reading the byte as signed would give -56.
  add("byte", VT_UI1, [](VARIANT& v) { v.bVal = 200; }, FieldValue::Integer(200));
  add("integer", VT_I2, [](VARIANT& v) { v.iVal = -2010; }, FieldValue::Integer(-2010));
  add("long", VT_I4, [](VARIANT& v) { v.lVal = 2147483647; }, FieldValue::Integer(2147483647));
  add("single", VT_R4, [](VARIANT& v) { v.fltVal = 0.5f; }, FieldValue::Real(0.5));
  add("double", VT_R8, [](VARIANT& v) { v.dblVal = 1234.5678; }, FieldValue::Real(1234.5678));
  // A currency value is a 64-bit integer counting ten-thousandths: 123456789 / 10000 = 12345.6789.
  add("currency", VT_CY, [](VARIANT& v) { v.cyVal.int64 = 123456789; }, FieldValue::Real(12345.6789));
  // A DECIMAL occupies the whole VARIANT, and its reserved first word is the same memory as vt.
  // The type is therefore set again after the conversion has written the value.
  add("decimal", VT_DECIMAL, [](VARIANT& v) { VarDecFromR8(-2.25, &v.decVal); v.vt = VT_DECIMAL; },
      FieldValue::Real(-2.25));
  // Whole days count from 30 December 1899 and the fraction is the time of day: 40973 is 5 March
  // 2012, and 0.5882986111 of 86400 seconds is 50829, or 14:07:09.
  add("date", VT_DATE, [](VARIANT& v) { v.date = 40973.5882986111; }, FieldValue::Date(40973.5882986111));
  add("text", VT_BSTR, [](VARIANT& v) { v.bstrVal = SysAllocString(L"Compañía O'Brien ÷ ¥"); },
      FieldValue::Text("Compañía O'Brien ÷ ¥"));
  // By COM convention a null BSTR is an empty string, so it must come out as empty text and not as
  // Null.
  add("empty text", VT_BSTR, [](VARIANT& v) { v.bstrVal = nullptr; }, FieldValue::Text(""));
  for (Case& c : cases) {
    EXPECT_EQ(db::FieldValueFromVariant(c.value), c.expected) << c.name;
    VariantClear(&c.value);
  }

  // A by-reference variant only points to its value, so the conversion has to follow pvarVal. Both
  // variants live on the stack and own nothing, which is why neither is cleared.
  VARIANT inner;
  VariantInit(&inner);
  inner.vt = VT_I4;
  inner.lVal = 7;
  VARIANT reference;
  VariantInit(&reference);
  reference.vt = VT_VARIANT | VT_BYREF;
  reference.pvarVal = &inner;
  EXPECT_EQ(db::FieldValueFromVariant(reference), FieldValue::Integer(7));

  // A binary (OLE object) field has no text: the error the programs would have met.
  SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, 4);
  // The variant owns the array once parray is set, and VariantClear at the end destroys it. Error
  // 13 is Visual Basic's "Type mismatch".
  VARIANT binary;
  VariantInit(&binary);
  binary.vt = VT_ARRAY | VT_UI1;
  binary.parray = bytes;
  try {
    db::FieldValueFromVariant(binary);
    ADD_FAILURE() << "a binary value became a field value";
  } catch (const AppError& error) {
    EXPECT_EQ(error.number, 13);
  }
  VariantClear(&binary);
}

// Sends values out and back to show that neither type nor content changes on the way; empty text,
// for one, must not return as Null. The checks after the loop look at the VARIANT itself, because
// a round trip alone would not reveal a wrong type on the wire.
TEST(VariantConversion, FieldValuesGoToAdoAndComeBackTheSame) {
  const FieldValue values[] = {
      FieldValue::Null(),          FieldValue::Integer(-7),  FieldValue::Integer(2026),
      FieldValue::Real(0.125),     FieldValue::Boolean(true), FieldValue::Boolean(false),
      FieldValue::Date(40973.5),   FieldValue::Text(""),     FieldValue::Text("Ñandú's ¥ \"x\""),
  };
  for (const FieldValue& value : values) {
    Variant variant = db::VariantFromFieldValue(value);
    EXPECT_EQ(db::FieldValueFromVariant(variant.value()), value) << value.AsText();
  }
  EXPECT_EQ(db::VariantFromFieldValue(FieldValue::Integer(5)).value().vt, VT_I4);
  EXPECT_EQ(db::VariantFromFieldValue(FieldValue::Boolean(true)).value().boolVal, VARIANT_TRUE);
  EXPECT_EQ(db::VariantFromFieldValue(FieldValue::Date(1)).value().vt, VT_DATE);
  // Jet has no whole numbers beyond 32 bits: a larger one goes as a double, unchanged in value.
  Variant large = db::VariantFromFieldValue(FieldValue::Integer(5000000000LL));
  // 5000000000 exceeds the VT_I4 limit of 2147483647. A double holds whole numbers exactly up to
  // 2^53, so nothing is lost.
  EXPECT_EQ(large.value().vt, VT_R8);
  EXPECT_EQ(large.value().dblVal, 5000000000.0);
}

// An apostrophe inside the value would end the quoted text early, so each one is written twice. A
// value of two apostrophes becomes four, and with the enclosing pair the criterion shows six.
TEST(AdoFind, CriterionQuotesTheValueWithApostrophesDoubled) {
  struct Case {
    const char* value;
    const char* criterion;
  } cases[] = {
      {"EMS01-20120305-140709-", "GUID_EMS = 'EMS01-20120305-140709-'"},
      {"", "GUID_EMS = ''"},
      {"O'Brien", "GUID_EMS = 'O''Brien'"},
      {"''", "GUID_EMS = ''''''"},
      {"' OR '1'='1", "GUID_EMS = ''' OR ''1''=''1'"},
      {"Año ÷ #1", "GUID_EMS = 'Año ÷ #1'"},
  };
  for (const Case& c : cases) EXPECT_EQ(db::AdoFindCriterion("GUID_EMS", c.value), c.criterion) << c.value;
}

TEST(ConnectionTextForAdo, NamesWhatWasParsedAndNothingElse) {
  // Paths that could break the text apart: one holds a semicolon followed by what looks like a
  // second password key, one holds both kinds of quote, and one starts with a space that must
  // survive.
  const std::string paths[] = {"C:\\Tessa\\Tslems.md_", "C:\\a;Jet OLEDB:Database Password=x\\T.md_",
                               "C:\\O'Brien\\\"x\"\\T.md_", " lead\\Tsle1.md_"};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    db::ConnectionText parsed = db::ParseConnectionText(JetConnectionText(path, "Wud48÷-Lon!¥"));
    std::string formatted = db::FormatConnectionText(parsed);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(formatted.rfind("Provider=Microsoft.Jet.OLEDB.4.0;", 0), 0u) << formatted;
    db::ConnectionText again = db::ParseConnectionText(formatted);
    EXPECT_EQ(again.values, parsed.values);
  }
  EXPECT_EQ(db::FormatConnectionText(db::ParseConnectionText(JetConnectionText("C:\\T.md_", "pw"))),
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\T.md_;Jet OLEDB:Database Password=pw;"
            "Persist Security Info=False");

  // A key written twice in other letter case goes once, with the value the engine choice saw.
  db::ConnectionText twice = db::ParseConnectionText("data source=C:\\b.md_;Data Source=C:\\a.md_");
  std::string formatted = db::FormatConnectionText(twice);
  EXPECT_EQ(db::ParseConnectionText(formatted).values.size(), 1u) << formatted;
  EXPECT_EQ(db::ParseConnectionText(formatted).DataSource(), twice.DataSource());
  // A key that was not given stays out; no provider or other default is filled in.
  EXPECT_EQ(db::FormatConnectionText(db::ParseConnectionText("Data Source=x")), "Data Source=x");
}

// ADO is reached by name through IDispatch. Wine's own ADO cannot be driven that way (its type
// library lookup fails), so the calls are proved on another automation object of the system.
TEST(LateBinding, CallsReachTheObjectInOrderAndItsErrorsComeBack) {
  db::com::Dispatch dictionary = db::com::CreateObject(L"Scripting.Dictionary");
  // Must come before the first Add, because the dictionary refuses a new compare mode once it
  // holds items.
  dictionary.Put(L"CompareMode", Variant::Long(1));  // text: keys ignore letter case
  // IDispatch takes its arguments in reverse order, so a key and an item of different types show
  // whether they arrive the right way round.
  dictionary.Call(L"Add", Arguments(Variant::Text("uno"), Variant::Long(1)));
  dictionary.Call(L"Add", Arguments(Variant::Text("Año"), Variant::Text("Compañía")));
  // Count is read before the lookups, since reading Item with an absent key would add that key.
  EXPECT_EQ(db::FieldValueFromVariant(dictionary.Get(L"Count").value()), FieldValue::Integer(2));
  EXPECT_EQ(db::FieldValueFromVariant(dictionary.Get(L"Item", Arguments(Variant::Text("Año"))).value()),
            FieldValue::Text("Compañía"));
  EXPECT_EQ(db::FieldValueFromVariant(dictionary.Get(L"Item", Arguments(Variant::Text("UNO"))).value()),
            FieldValue::Integer(1));
  EXPECT_EQ(db::FieldValueFromVariant(dictionary.Call(L"Exists", Arguments(Variant::Text("dos"))).value()),
            FieldValue::Boolean(false));

  // One error from each stage: the member runs and raises its own (457, key already present, as
  // "UNO" equals "uno" here), the name lookup fails (0x80020006), or the object can't be created
  // (0x800401F3). The last two lie outside the 0x800A facility and keep the signed HRESULT.
  struct Case {
    const char* name;
    std::function<void()> call;
    long number;
  } cases[] = {
      {"raised by the object", [&] { dictionary.Call(L"Add", Arguments(Variant::Text("UNO"), Variant::Long(2))); }, 457},
      {"no such member", [&] { dictionary.Get(L"NoExiste"); }, -2147352570},
      {"no such object", [] { db::com::CreateObject(L"Tessaline.NoExiste"); }, -2147221005},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
      EXPECT_EQ(error.number, c.number);
      EXPECT_FALSE(error.description.empty());
    }
  }
}

// Each test gets its own fixture object and so its own folder member, and builds the files it
// needs there.
class JetEngineChoice : public ::testing::Test {
 protected:
  TempFolder folder_;
};

// Opens one file twice, through db::Connection and straight through ADO, and expects the same
// error from both. That, with a text unlike the embedded engine's, shows the connection chose ADO
// without tying the test to ADO's exact wording. The password must not appear in the error, and
// the file must keep its bytes.
TEST_F(JetEngineChoice, JetFilesGoToAdoAndFailCleanlyHere) {
  const std::string path = folder_.path() + "Tslems.md_";
  const std::string bytes = JetFileBytes();
  WriteWholeFile(path, bytes);
  const std::string text = JetConnectionText(path, CatalogueDatabasePassword());

  AppError throughConnection = OpenFailure(text);
  AppError fromAdo;
  try {
    db::OpenAdoConnection(db::ParseConnectionText(text), 30);
    ADD_FAILURE() << "ADO opened a Jet file here";
  } catch (const AppError& error) {
    fromAdo = error;
  }
  EXPECT_NE(throughConnection.number, 0);
  EXPECT_NE(throughConnection.description, db::EmbeddedEngineError(26, path, "").description)
      << "the embedded engine took the Jet file";
  EXPECT_EQ(throughConnection.number, fromAdo.number);
  EXPECT_EQ(throughConnection.description, fromAdo.description);
  EXPECT_EQ(throughConnection.description.find(CatalogueDatabasePassword()), std::string::npos);
  EXPECT_EQ(ReadWholeFile(path), bytes);
}

// Files that only resemble Jet's must get the embedded engine's error 26. The lengths are given
// explicitly because the bytes contain zeros, which would otherwise end the string: 4 + 15 + 4077
// makes a 4096-byte file, while 16 bytes stop after "Standard Jet".
TEST_F(JetEngineChoice, OtherFilesGoToTheEmbeddedEngine) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"Access 2007 signature", JetFileBytes("Standard ACE DB")},
      {"other first bytes", std::string("\x00\x01\x00\x01", 4) + "Standard Jet DB" + std::string(4077, '\0')},
      {"cut inside the signature", std::string("\x00\x01\x00\x00Standard Jet", 16)},
  };
  const std::string path = folder_.path() + "Tsle1.md_";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteWholeFile(path, c.bytes);
    EXPECT_EQ(OpenFailure(JetConnectionText(path, CompanyFilePassword())).Format(),
              db::EmbeddedEngineError(26, path, "").Format());
    EXPECT_EQ(ReadWholeFile(path), c.bytes);
  }
  // The last rejected file is removed so that a real company file can be created under the same
  // name. It then opens, which shows that the content decides and not the name or extension.
  DeleteFileW(Widen(path).c_str());
  sample::CreateCompanyFile(path, {});
  db::Connection connection;
  connection.Open(JetConnectionText(path, CompanyFilePassword()), 30);
  EXPECT_EQ(connection.TableNames(), (std::vector<std::string>{"DatosGenerales", "Empresa", "Facturas"}));
}

TEST_F(JetEngineChoice, CatalogueOpenReportsTheAdoErrorInOneMessage) {
  const std::string path = folder_.path() + "Tslems.md_";
  const std::string bytes = JetFileBytes();
  WriteWholeFile(path, bytes);
  // Taken first from the same file, so the message is compared with whatever error ADO gives on
  // this system.
  AppError expected = OpenFailure(JetConnectionText(path, CatalogueDatabasePassword()));

  // Has to exist before the open, so that the message is recorded for the checks below.
  ScriptedMessageBoxes boxes;
  EXPECT_FALSE(OpenCatalogueDatabase(folder_.path(), CatalogueVersionCheck::RequireCurrent));
  // ASSERT and not EXPECT: the next line indexes the list, which would be out of range if no box
  // had been shown.
  ASSERT_EQ(boxes.shown().size(), 1u);
  const ShownMessage& shown = boxes.shown()[0];
  EXPECT_EQ(shown.text, "Error al abrir la Base de Datos de la Selección de Empresas.\r\n"
                        "Error al cargar la base de datos # " +
                            std::to_string(expected.number) + "; " + expected.description);
  EXPECT_EQ(shown.title, "Abriendo la Base de Datos de la Selección de Empresas");
  EXPECT_EQ(shown.Icon(), static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(shown.Buttons(), static_cast<UINT>(MB_OK));
  // A failed open must leave no catalogue connection behind for other code to pick up.
  EXPECT_EQ(CatalogueConnection(), nullptr);
  EXPECT_EQ(ReadWholeFile(path), bytes);
}

}  // namespace
