// The tables of the installation's databases in the embedded engine's types, one statement each,
// for the sample databases and dbcheck's self-test.
#pragma once

namespace sample {

// The company-selection database's users and catalogue.
inline constexpr const char* kUsuariosTable =
    "CREATE TABLE Usuarios (IdUsuario INTEGER PRIMARY KEY, Usuario TEXT(30), IsLog BOOLEAN);";
inline constexpr const char* kEmpresasTable =
    "CREATE TABLE Empresas (IdEmp INTEGER PRIMARY KEY, NomEmpresa TEXT(100), RFC TEXT(13), ArchEmp TEXT(60),"
    " FechaAlta DATETIME, Ubicacion TEXT(255), GUID_EMS TEXT(40), EmpSelect TEXT(1), PeriodoAct INTEGER,"
    " EnUso BOOLEAN, CantDeclara INTEGER, UltimaDeclara TEXT(25), Estado TEXT(20), ManejoEsp TEXT(20));";
// A company data file's company and invoices.
inline constexpr const char* kEmpresaTable =
    "CREATE TABLE Empresa (NombreEmp TEXT(100), RFC TEXT(13), EjercicioAct INTEGER);";
inline constexpr const char* kFacturasTable =
    "CREATE TABLE Facturas (IdFact INTEGER PRIMARY KEY, Serie TEXT(10), NoFact INTEGER, Total REAL);";

}  // namespace sample
