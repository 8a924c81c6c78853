/*
 * Turns soldier records into the rows of the personnel file, and answers into a two-column table.
 * headers() and row() share one cell order, and table() and write() both put the header first and
 * then one row() per soldier. table() holds all rows in memory, while write() hands each to the
 * writer as it is made.
 */
#include "PersonnelCsv.h"

#include "Csv.h"

namespace PersonnelCsv {

const QStringList& headers() {
    static const QStringList list{"ARMY NO.",
                                  "RANK",
                                  "NAME",
                                  "COY/ SQN/ BTY",
                                  "BN",
                                  "SERVICE",
                                  "DATE OFINDN",
                                  "MED CAT",
                                  "LEAVE AVAILED THIS YEAR(AL/CL)",
                                  "MARITAL STATUS",
                                  "SUGGESTIONS",
                                  "SCORE",
                                  "STATUS",
                                  "SENIOR JCO REVIEW",
                                  "REVIEW",
                                  "REVIEW RESULT",
                                  "SIM COUNT",
                                  "ABOUT SIM",
                                  "LOAN COUNT",
                                  "ABOUT LOAN"};
    return list;
}

// A blank or unknown state gives an empty cell, which PersonnelImport::examStatus() reads back as
// "1".
QString statusWords(const QString& examStatus) {
    if (examStatus == QLatin1String("0")) {
        return QStringLiteral("EXAM NOT GIVEN");
    }
    if (examStatus == QLatin1String("1")) {
        return QStringLiteral("EXAM APPEARED");
    }
    if (examStatus == QLatin1String("2")) {
        return QStringLiteral("EXAM LEFT IN MID WAY");
    }
    return {};
}

// Cell i must belong under headers()[i], as the import assigns cells by position. ExamStatus is
// the one field translated here; the others go out as the record holds them.
QStringList row(const UsersModal& s) {
    return {s.army_no,
            s.rank,
            s.name,
            s.coy_sqn_bty,
            s.bn,
            s.service,
            s.dt_of_indn,
            s.med_cat,
            s.leave,
            s.marital_staus,
            s.suggestion,
            s.score,
            statusWords(s.ExamStatus),
            s.isjcoreview,
            s.jcoreview,
            s.jcoanswervalue,
            s.simcount,
            s.simcardstatus,
            s.loancount,
            s.loanstatus};
}

QList<QStringList> table(const UserList& soldiers) {
    QList<QStringList> rows;
    rows.reserve(soldiers.size() + 1);
    rows << headers();
    for (const UserPtr& soldier : soldiers) {
        rows << row(*soldier);
    }
    return rows;
}

void write(ExportFiles::Writer& out, const UserList& soldiers) {
    Csv::writeRow(out, headers());
    for (const UserPtr& soldier : soldiers) {
        // Asked before each row, so that a long list stops soon after a failed write. The
        // separator goes ahead of each soldier's row, so none follows the last one and an empty
        // list gives the header alone.
        if (out.failed()) {
            return;
        }
        Csv::writeRowSeparator(out);
        Csv::writeRow(out, row(*soldier));
    }
}

}  // namespace PersonnelCsv

namespace ResultCsv {

QList<QStringList> table(const QList<Questiondata>& answers) {
    QList<QStringList> rows;
    rows.reserve(answers.size() + 1);
    rows << QStringList{QStringLiteral("QUESTION"), QStringLiteral("ANSWER ")};
    for (const Questiondata& a : answers) {
        // A missing question or answer becomes an empty cell, so the row keeps its two cells.
        rows << QStringList{a.question.value_or(QString()), a.answer.value_or(QString())};
    }
    return rows;
}

}  // namespace ResultCsv
