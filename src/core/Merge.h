#pragma once

#include <SQLiteCpp/Database.h>
#include <QString>
#include <optional>

#include "PersonnelImport.h"

// Merging installations: every soldier of another installation's database comes
// into this one with all that the personnel file cannot carry (the answer lists,
// isjcoreview). A soldier whose army number (in lower case) is not stored here is
// added whole, his battalion created when missing (with the other database's
// posted strength, else "000"); a soldier stored in both keeps this database's
// row, except that a review present only in the other is taken over.
// CommonProvider::mergeDatabase does the storing.
namespace Merge {

struct Outcome {
    bool ok = false;
    PersonnelImport::Counts counts;  // added, reviews taken over, soldiers kept as they were
    QString error;                   // why nothing was merged, in plain words
};

// Why `database` is not a database of this program (each of the four tables, as a
// table, with all its columns), or nothing when it is one.
std::optional<QString> whyNotOurs(SQLite::Database& database);

// Whether a stored soldier holds a senior JCO review: marked as reviewed, or
// holding a review score or the review's answers.
bool holdsReview(const QString& isjcoreview, const QString& jcoreview,
                 const QString& jcoanswervalue);

}  // namespace Merge
