// The titles of a load's messages, the scan's and the save's alike.
#pragma once

// Its failures and questions.
inline constexpr const char* kLoadTitle = "Cargar empresas";
// The count of companies stored, and that none was.
inline constexpr const char* kStoredCountTitle = "Cargar Empresas";
