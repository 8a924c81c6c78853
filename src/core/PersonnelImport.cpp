/*
 * Interprets rows of the personnel file without storing them. isPersonnelFile() tests a path by
 * name, soldier() turns the cells of one row into a record by way of fileColumns(), and
 * carriesReview() judges such a record for a soldier already stored. The position of a cell
 * decides its field; header texts are not looked at here.
 */
#include "PersonnelImport.h"

#include "PersonnelCsv.h"

namespace PersonnelImport {

namespace {

// Index of ExamStatus in fileColumns(), counted from 0.
constexpr qsizetype kStatusCell = 12;

}  // namespace

bool isPersonnelFile(const QString& path) {
    return path.contains(PersonnelCsv::FileEnding, Qt::CaseSensitive);
}

QString examStatus(const QString& words) {
    if (words == QLatin1String("EXAM LEFT IN MID WAY")) {
        return QStringLiteral("2");
    }
    if (words == QLatin1String("EXAM NOT GIVEN")) {
        return QStringLiteral("0");
    }
    return QStringLiteral("1");
}

const std::array<Column, 20>& fileColumns() {
    static const std::array<Column, 20> columns{{
        {"army_no", &UsersModal::army_no},
        {"rank", &UsersModal::rank},
        {"name", &UsersModal::name},
        {"coy_sqn_bty", &UsersModal::coy_sqn_bty},
        {"bn", &UsersModal::bn},
        {"service", &UsersModal::service},
        {"dt_of_indn", &UsersModal::dt_of_indn},
        {"med_cat", &UsersModal::med_cat},
        {"leave", &UsersModal::leave},
        {"marital_staus", &UsersModal::marital_staus},
        {"suggestion", &UsersModal::suggestion},
        {"score", &UsersModal::score},
        {"ExamStatus", &UsersModal::ExamStatus},
        {"isjcoreview", &UsersModal::isjcoreview},
        {"jcoreview", &UsersModal::jcoreview},
        {"jcoanswervalue", &UsersModal::jcoanswervalue},
        {"simcount", &UsersModal::simcount},
        {"simcardstatus", &UsersModal::simcardstatus},
        {"loancount", &UsersModal::loancount},
        {"loanstatus", &UsersModal::loanstatus},
    }};
    return columns;
}

std::optional<UsersModal> soldier(const QStringList& cells) {
    if (cells.size() < kRequiredCells) {
        return std::nullopt;
    }
    UsersModal row;
    row.jcoreview.clear();  // a row without the REVIEW cell has no review: ""
    const auto& columns = fileColumns();
    // Cells past the twentieth are ignored: a row of 23 uses 20, a row of 11 fills the first 11
    // fields.
    const qsizetype present = std::min<qsizetype>(cells.size(), qsizetype(columns.size()));
    for (qsizetype i = 0; i < present; ++i) {
        if (i != kStatusCell) {
            row.*columns[size_t(i)].field = cells[i];
        }
    }
    // The words need translating, so the loop leaves this cell out. A row of 11 or 12 cells has
    // none, and the empty text gives "1".
    row.ExamStatus = examStatus(cells.size() > kStatusCell ? cells[kStatusCell] : QString());
    return row;
}

bool carriesReview(const UsersModal& row) {
    const bool noScore = row.jcoreview.isEmpty() || row.jcoreview == QLatin1String("-1");
    // REVIEW "-1" with an empty result gives false; "-1" with result "3", or "0" with an empty
    // result, gives true.
    return !(noScore && row.jcoanswervalue.isEmpty());
}

QString countsLine(const Counts& counts) {
    return QStringLiteral("added %1, updated %2, skipped %3")
        .arg(counts.added)
        .arg(counts.updated)
        .arg(counts.skipped);
}

}  // namespace PersonnelImport
