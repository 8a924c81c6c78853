// The personnel file of every soldier, straight from the `Users` rows.
#include <sqlite3.h>
#include <QVariant>
#include <array>
#include <memory>
#include <string>

#include "Csv.h"
#include "PersonnelCsv.h"
#include "PlainErrors.h"
#include "Utf8Text.h"

namespace {

// The columns of the file in file order, with the text that a NULL gives (as a
// record made from the row holds it).
struct Column {
    const char* name;
    const char* ifNull;
};

// Positions in kColumns counted from 0: 12 is ExamStatus and 14 is jcoreview. Both must move with
// the table, or the special handling in writeFromDatabase() hits another column.
constexpr int kStatusColumn = 12;
constexpr int kReviewColumn = 14;

// Same order as headers() and row(), since cells are written under the header by index alone.
constexpr std::array<Column, 20> kColumns{{
    {"army_no", ""},    {"rank", ""},          {"name", ""},        {"coy_sqn_bty", ""},
    {"bn", ""},         {"service", ""},       {"dt_of_indn", ""},  {"med_cat", ""},
    {"leave", ""},      {"marital_staus", ""}, {"suggestion", ""},  {"score", ""},
    {"ExamStatus", ""}, {"isjcoreview", "0"},  {"jcoreview", "-1"}, {"jcoanswervalue", ""},
    {"simcount", ""},   {"simcardstatus", ""}, {"loancount", ""},   {"loanstatus", ""},
}};

// Gives "SELECT army_no, rank, ... FROM Users ORDER BY id". Column i of the result is kColumns[i],
// which lets cellText() use one index for both.
std::string selectStatement() {
    std::string sql = "SELECT ";
    for (size_t i = 0; i < kColumns.size(); ++i) {
        sql += i == 0 ? "" : ", ";
        sql += kColumns[i].name;
    }
    return sql + " FROM Users ORDER BY id";
}

std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

// The cell's value as UTF-8, converted exactly as a record's text is made from
// the column (so that both ways give the same file); `scratch` holds converted
// texts.
std::string_view cellText(sqlite3_stmt* row, int index, QByteArray& scratch) {
    // The result borrows its memory from kColumns, from scratch or from SQLite, so it must be used
    // before the next cellText() call or sqlite3_step(). The type is asked first, because reading
    // a value as another type may convert it in place.
    switch (sqlite3_column_type(row, index)) {
        case SQLITE_NULL:
            return kColumns[static_cast<size_t>(index)].ifNull;
        case SQLITE_INTEGER:
            scratch = QByteArray::number(sqlite3_column_int64(row, index));
            return view(scratch);
        case SQLITE_FLOAT:
            scratch = QVariant(sqlite3_column_double(row, index)).toString().toUtf8();
            return view(scratch);
        case SQLITE_TEXT: {
            // Text is fetched before its byte count, so that the count belongs to the UTF-8 form.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, index));
            const std::string_view bytes(text,
                                         static_cast<size_t>(sqlite3_column_bytes(row, index)));
            for (const char c : bytes) {
                // The cast matters where char is signed: byte 0xC3 would be -61 there and never
                // reach 0x80. Pure ASCII text skips the conversion.
                if (static_cast<unsigned char>(c) >= 0x80) {
                    // Not plain ASCII: decoded and encoded again, as the record's text is.
                    scratch = utf8Text(bytes.data(), static_cast<qsizetype>(bytes.size())).toUtf8();
                    return view(scratch);
                }
            }
            return bytes;
        }
        default: {
            const auto* blob = static_cast<const char*>(sqlite3_column_blob(row, index));
            scratch = utf8Text(blob, sqlite3_column_bytes(row, index)).toUtf8();
            return view(scratch);
        }
    }
}

// Byte form of PersonnelCsv::statusWords(): both must give the same words, or the two ways of
// writing the file differ. The literals live for the whole run, so the result does not depend on
// scratch.
std::string_view statusBytes(std::string_view examStatus) {
    if (examStatus == "0") {
        return "EXAM NOT GIVEN";
    }
    if (examStatus == "1") {
        return "EXAM APPEARED";
    }
    if (examStatus == "2") {
        return "EXAM LEFT IN MID WAY";
    }
    return {};
}

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

}  // namespace

namespace PersonnelCsv {

qint64 writeFromDatabase(ExportFiles::Writer& out, sqlite3* database) {
    sqlite3_stmt* prepared = nullptr;
    const std::string sql = selectStatement();
    if (sqlite3_prepare_v2(database, sql.c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
        sqlite3_finalize(prepared);
        out.fail(PlainErrors::sqliteReason(sqlite3_extended_errcode(database),
                                           QString::fromUtf8(sqlite3_errmsg(database))));
        return 0;
    }
    // Finalizes the statement on every way out from here; the loop goes on using prepared.
    const Statement statement(prepared, &sqlite3_finalize);

    Csv::writeRow(out, headers());
    QByteArray scratch;
    int rc = SQLITE_ROW;
    qint64 rows = 0;
    // The writer is asked first, so a failed output ends the reading without another step.
    while (!out.failed() && (rc = sqlite3_step(prepared)) == SQLITE_ROW) {
        ++rows;
        Csv::writeRowSeparator(out);
        for (int i = 0; i < static_cast<int>(kColumns.size()); ++i) {
            if (i > 0) {
                Csv::writeCellSeparator(out);
            }
            std::string_view text = cellText(prepared, i, scratch);
            if (i == kStatusColumn) {
                text = statusBytes(text);
            } else if (i == kReviewColumn && text.empty()) {
                // An empty text stored in jcoreview is written as "-1", just as a NULL is.
                text = kColumns[kReviewColumn].ifNull;
            }
            Csv::writeCell(out, text);
        }
    }
    // Anything but SQLITE_DONE here is a read error, since SQLITE_ROW would have kept the loop
    // going. When the writer failed, its own reason is kept.
    if (!out.failed() && rc != SQLITE_DONE) {
        out.fail(PlainErrors::sqliteReason(sqlite3_extended_errcode(database),
                                           QString::fromUtf8(sqlite3_errmsg(database))));
    }
    return rows;
}

}  // namespace PersonnelCsv
