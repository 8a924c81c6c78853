#pragma once

#include <QStringList>

#include "Records.h"

// The page of `users` from `offset` on, at most `limit` soldiers (all when `limit`
// is negative), as records of their own with the labels a fresh load gives: a page
// is labelled by itself without touching the list it came from.
UserList pageRecords(const UserList& users, qsizetype offset, qsizetype limit);

// Each army number of the soldiers of battalion `bn`, once, in list order.
QStringList armyNumbersIn(const UserList& soldiers, const QString& bn);
