#include "common/database_passwords.h"

#include "db/connection_text.h"

const std::string& CatalogueDatabasePassword() {
  static const std::string value = "Wud48÷-Lon!¥";
  return value;
}

const std::string& CompanyFilePassword() {
  static const std::string value = "R§T+K-Wqoz_Ñ";
  return value;
}

std::string JetConnectionText(const std::string& dataSource, const std::string& password) {
  // Quoting keeps a path holding ';' or quotes from adding keys of its own.
  return "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=" +
         db::QuoteConnectionValue(dataSource) + ";Jet OLEDB:Database Password=" + db::QuoteConnectionValue(password);
}
