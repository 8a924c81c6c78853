#pragma once

#include <QtGlobal>

class CommonProvider;

// Fills an open database with `count` made-up soldiers (the program's demo data),
// in one transaction, the same for the same `seed`. The mix is that of a unit in
// use: ten battalions; `examinedPercent` of the soldiers examined, each with a full
// answer list; of the others two thirds not yet examined and one third left
// midway; about half reviewed by the senior JCO.
// Returns false when the rows cannot be stored (the reason goes to the console).
bool generateUsers(CommonProvider& provider, int count, int examinedPercent = 70,
                   quint32 seed = 42);
