/*
 * Holds the rules of the roster page as functions without state: input checks, the enlistment date
 * range and format, the examination cell and the paging line. The checks return the message to
 * show, or nothing when the input is accepted.
 */
#include "RosterRules.h"

#include <QLocale>

namespace RosterRules {

std::optional<QString> required(const QString& text, const QString& message) {
    if (text.isEmpty()) {
        return message;
    }
    return std::nullopt;
}

std::optional<QString> armyNoMessage(const QString& text, bool adding,
                                     const QStringList& existingArmyNos) {
    // Only a truly empty text is caught; blanks are not trimmed, so " " passes this test.
    if (text.isEmpty()) {
        return QStringLiteral("PLEASE ENTER ARMY NO ");
    }
    // With adding false the list is not searched, so an edited soldier can keep a number already
    // in it. Case counts: "ab1" does not clash with "AB1".
    if (adding && existingArmyNos.contains(text, Qt::CaseSensitive)) {
        return QStringLiteral("ARMY NO ALREADY EXIST");
    }
    return std::nullopt;
}

QDate firstIndnDate() {
    return {1950, 8, 1};
}

QDate lastIndnDate() {
    return {2050, 8, 1};
}

QString formatIndnDate(const QDate& date) {
    // The C locale's months are the English three letters ("Sep"); a national
    // English locale may abbreviate otherwise ("Sept" in en_GB).
    return QLocale::c().toString(date, QStringLiteral("dd MMM yyyy"));
}

// The status is compared as exact text, so NULL read as empty, "0" and even "01" all end in the
// last case.
ExamCell examCell(const QString& examStatus) {
    if (examStatus == QLatin1String("1")) {
        return {QStringLiteral("EXAM APPEARED"), QStringLiteral("#189A2E"),
                QStringLiteral("TAP TO DOWNLOAD RESULT"), true};
    }
    if (examStatus == QLatin1String("2")) {
        return {QStringLiteral("EXAM LEFT IN MID WAY"), QStringLiteral("#FF9494"),
                QStringLiteral("TAP TO VIEW ALL "), false};
    }
    return {QStringLiteral("EXAM NOT GIVEN"), QStringLiteral("#FFFFFF"),
            QStringLiteral("TAP TO VIEW ALL "), false};
}

QString countLine(int pageIndex, int rowsOnPage, int allSoldiers) {
    // pageIndex counts from 0. If kPageSize were 10, page 2 with 7 rows of 57 soldiers would give
    // "27 Out Of 57".
    return QString::number(pageIndex * kPageSize + rowsOnPage) + QStringLiteral(" Out Of ") +
           QString::number(allSoldiers);
}

bool showsPrev(int pageIndex) {
    return pageIndex != 0;
}

bool showsNext(int rowsOnPage) {
    // Only a full page offers the next one; the total is not consulted, so a full last page offers
    // it as well.
    return rowsOnPage > kPageSize - 1;
}

}  // namespace RosterRules
