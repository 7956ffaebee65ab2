// The users the unlock frees: those whose logged-in mark is set, read just before the update,
// so that the record names each of them and says nothing when nobody was logged in.
#pragma once

#include <string>
#include <vector>

#include "db/connection.h"

// The names of the users of table Usuarios whose IsLog is set, in table order. A user is named
// by the column Usuario, or another that names users; never by a column that may hold a secret.
std::vector<std::string> LoggedInUsers(db::Connection& catalogue);

// One record line per user of `users`, whose mark in `database` was cleared.
void RecordUsersUnlocked(const std::string& database, const std::vector<std::string>& users);
