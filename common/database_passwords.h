// The passwords the main program gives its databases. They are named settings kept here and
// nowhere else; they are never shown, logged or written anywhere.
#pragma once

#include <string>

// Password of the company-selection database Tslems.md_.
const std::string& CatalogueDatabasePassword();
// Password of every company data file.
const std::string& CompanyFilePassword();

// The connection text for a database of the installation, as the main program's engine takes it.
std::string JetConnectionText(const std::string& dataSource, const std::string& password);
