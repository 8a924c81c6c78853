#pragma once

#include <SQLiteCpp/Database.h>

#include <functional>

#include "Records.h"

// Reads every `Users` row straight into a record, in id order. The values and
// defaults are those of UsersModal::fromJson on the rows of
// CommonProvider::getdata; skipping the per-row map, decoding each repeated text
// once and reading answer lists in the form this program writes them is what
// keeps a load of 100,000 soldiers quick. On a machine with several cores a big
// table is read in id ranges by several read-only connections side by side, each
// on a thread of its own; the result is the same as one connection's (when another
// program commits a change meanwhile, the table is read again on `database`). A
// transaction in progress on `database` keeps the read on `database`, which alone
// sees its changes. Throws SQLite::Exception when the statement fails.
//
// With AnswerLists::Skip the answer lists are not read at all (the records' lists
// stay empty): they make most of the bytes of the table, and the lists of all
// soldiers that the screens work with never show them. A soldier's answers are
// read with his own row (the roster page) when they are downloaded.
enum class AnswerLists { Read, Skip };
UserList readUsers(SQLite::Database& database, AnswerLists answers = AnswerLists::Read);

// A page of soldiers for paging through the table without reading all of it: at most
// `limit` soldiers, in id order, answer lists left out, either the first ones whose
// id is `id` or more (AtOrAfter), or the last ones whose id is below `id` (Before).
// A range on the row id, so the cost does not grow with the table or the page number.
enum class PageStart { AtOrAfter, Before };
UserList readUsersPage(SQLite::Database& database, PageStart start, qint64 id, qint64 limit);

// The number of soldiers stored; whether there is any.
qint64 countUsers(SQLite::Database& database);
bool anyUsers(SQLite::Database& database);

// The soldiers of battalion `bn` (exact), in id order, found through the index on the
// battalion and handed to `take` in batches of `batchSize`, each batch made anew (the
// one before is let go): only the columns named in `only` are read (all when empty),
// answer lists never. Stops early when `take` returns false. Throws SQLite::Exception.
void readBattalionInBatches(SQLite::Database& database, const QString& bn, const QStringList& only,
                            qsizetype batchSize, const std::function<bool(UserList&)>& take);

// The same soldiers, in id order, handed to `take` in batches of `batchSize` while a
// helper thread reads the next ones on `database` (which nothing else may use
// meanwhile): for work that handles the soldiers a batch at a time, such as printing
// them, without holding all of them. Only the columns named in `only` are read (all
// when it is empty); the other fields keep the value a NULL gives. Stops early when
// `take` returns false. Throws SQLite::Exception when the statement fails.
void readUsersInBatches(SQLite::Database& database, AnswerLists answers, const QStringList& only,
                        qsizetype batchSize, const std::function<bool(UserList&)>& take);
