#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "Records.h"

// Reading the personnel file back: what each row of it means, which rows of a
// stored soldier carry a review, and what an import reports. No database here;
// CommonProvider::importPersonnel does the storing.
namespace PersonnelImport {

// Notices of the import, as the operator sees them.
inline const QString NotPersonnelFile = QStringLiteral("PLEASE SELECT A VALID FILE");
inline const QString NoSoldiers = QStringLiteral("NO USERS FOUND TO IMPORT");
inline const QString Uploading = QStringLiteral("DATA UPLOADING PLEASE WAIT FOR SOME TIME");
inline constexpr int kUploadingMs = 10000;

// A row of fewer cells cannot name a soldier with his particulars: it is skipped.
inline constexpr qsizetype kRequiredCells = 11;

// True when the full path holds the personnel file's fixed name (letter case counts).
bool isPersonnelFile(const QString& path);

// The examination state the STATUS words stand for: "EXAM LEFT IN MID WAY" gives
// "2", "EXAM NOT GIVEN" "0", any other text (also "EXAM APPEARED" and "") "1".
QString examStatus(const QString& words);

// One stored column the file carries, and the field of the record it fills.
struct Column {
    const char* name;
    Text UsersModal::*field;
};
// The 20 columns of the file, in file order (STATUS is `ExamStatus`).
const std::array<Column, 20>& fileColumns();

// The soldier a row describes, cell by position; cells missing at the end take
// their defaults (score "", ExamStatus "1", isjcoreview "0", the others ""). Every
// cell keeps its text exactly. Nothing for a row of fewer than kRequiredCells.
std::optional<UsersModal> soldier(const QStringList& cells);

// Whether a row of a soldier already stored takes over the review: not when its
// REVIEW is "-1" or empty and its REVIEW RESULT empty (he was not reviewed when
// the file was written, and a review stored since must stay).
bool carriesReview(const UsersModal& row);

// What an import did.
struct Counts {
    qint64 added = 0;    // new soldiers stored
    qint64 updated = 0;  // stored soldiers whose review changed
    qint64 skipped = 0;  // rows that changed nothing
};
// "added N, updated N, skipped N"
QString countsLine(const Counts& counts);

// How far an import has got, for a progress bar.
struct Progress {
    qint64 rows = 0;   // rows after the header handled so far
    qint64 bytes = 0;  // bytes of the file read so far
    qint64 totalBytes = 0;
};

// How an import ended.
struct Outcome {
    enum class Status {
        Imported,          // every row handled and stored
        NoFile,            // no file was chosen
        NotPersonnelFile,  // the name test refused the file
        NoSoldiers,        // no row after the header
        Unreadable,        // the file could not be read or is not UTF-8 text
        Failed,            // a row could not be stored; nothing was
        Cancelled,         // stopped on request; nothing was stored
    };
    Status status = Status::NoFile;
    Counts counts;
    // For the operator: the notice, or the reason of a failure (naming the row).
    QString message;
    // The last row that named a soldier, when the import stored its rows.
    std::optional<UsersModal> lastRow;
};

}  // namespace PersonnelImport
