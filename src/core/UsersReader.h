#pragma once

#include <SQLiteCpp/Database.h>

#include "Records.h"

// Reads every `Users` row straight into a record, in id order. The values and
// defaults are those of UsersModal::fromJson on the rows of
// CommonProvider::getdata; skipping the per-row map, decoding each repeated text
// once and reading answer lists in the form this program writes them is what
// keeps a load of 100,000 soldiers quick. Throws SQLite::Exception when the
// statement fails.
UserList readUsers(SQLite::Database& database);
