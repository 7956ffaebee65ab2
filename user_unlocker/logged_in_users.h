// The users the unlock frees: those whose logged-in mark is set, read just before the update,
// so that the record names each of them and says nothing when nobody was logged in. The unlock
// is the program's one change to the machine.
#pragma once

#include <string>
#include <vector>

#include "db/connection.h"

// The names of the users of table Usuarios whose IsLog is set, in table order. A user is named
// by the column Usuario, or another that names users; never by a column that may hold a secret.
std::vector<std::string> LoggedInUsers(db::Connection& catalogue);

// Clears every user's mark with `statement`, one statement on the catalogue, and records each
// user who was logged in (`database` names the catalogue's file). A diagnosis proposes it.
void UnlockUsers(db::Connection& catalogue, const std::string& statement, const std::string& database);
