// The criteria screen: the range being defined, adding and deleting categories.
#include <SQLiteCpp/Statement.h>

#include "CommonProvider.h"
#include "CriteriaRules.h"
#include "Log.h"
#include "Schema.h"
#include "Utf8Text.h"

namespace {

// A category's bounds as its log entries give them.
QString bounds(const QString& lower, const QString& upper) {
    // "0.00" and "40.00" give "bounds 0.00 to 40.00".
    return QStringLiteral("bounds %1 to %2").arg(lower, upper);
}

}  // namespace

void CommonProvider::set_lowervalue(double value) {
    lowervalue = value;
    notifyListeners();
}

void CommonProvider::set_uppervalue(double value) {
    uppervalue = value;
    notifyListeners();
}

void CommonProvider::set_lastminvalue(double value) {
    lastminvalue = value;
    notifyListeners();
}

// Builds the name from the two choices and the typed text, and stores it with the current
// lowervalue and uppervalue. The typed text and the range stay as they are on success as well;
// updaterange is the step that prepares the next category.
bool CommonProvider::addcrteria() {
    lastAddOk = false;
    notifyListeners();
    const QString name =
        CriteriaRules::categoryName(severityChoice, majorCategoryChoice, otherCategoryCtrl.text());
    if (!storeCategory(name)) {
        reportFailure(QStringLiteral("CRITERIA NOT ADDED"));
        notifyListeners();
        return false;
    }
    qCDebug(lcDiag) << "category added:" << name << lowervalue << uppervalue;
    lastAddOk = true;
    emit successNotice(QStringLiteral("CRITERIA ADDED"));
    notifyListeners();
    return lastAddOk;
}

// Starts the next range at lastminvalue and ends it at 100: with lastminvalue at 40, the screen
// goes on with 40 to 100. set_lastminvalue therefore has to be called first.
void CommonProvider::updaterange() {
    otherCategoryCtrl.clear();
    lowervalue = lastminvalue;
    uppervalue = 100.0;
    notifyListeners();
}

bool CommonProvider::deletecriteria(const QString& id) {
    return inTransaction([&] {
        // The row is read before it is deleted, because the log entry needs its name and bounds.
        SQLite::Statement query(*database,
                                "SELECT name, firstvalue, secondvalue FROM Criteria WHERE id = ?");
        query.bind(1, static_cast<int64_t>(id.toLongLong()));
        const bool known = query.executeStep();
        const auto text = [&](int column) {
            const SQLite::Column c = query.getColumn(column);
            return utf8Text(c.getText(), c.getBytes());
        };
        // Columns may be read only if executeStep found a row, so an unknown id leaves both texts
        // empty.
        const QString name = known ? text(0) : QString();
        const QString range = known ? bounds(text(1), text(2)) : QString();
        if (!deleteraw(id, Schema::Criteria)) {
            return false;
        }
        // An id without a row gets no log entry, yet the result is still true if deleteraw accepts
        // it.
        if (known) {
            audit(AuditLog::Action::CategoryDeleted, name, range);
        }
        return true;
    });
}

bool CommonProvider::deletecriteriatable() {
    const bool ok = inTransaction([this] {
        if (!deletetable(Schema::Criteria)) {
            return false;
        }
        // As in deletebnuser, the count has to be taken before the entry is written; five deleted
        // rows give "5 categories".
        audit(AuditLog::Action::CriteriaDeleted, QString(),
              QStringLiteral("%1 categories").arg(database->getChanges()));
        return true;
    });
    if (!ok) {
        reportFailure(QStringLiteral("CRITERIA NOT DELETED"));
        notifyListeners();
        return false;
    }
    // Empties the loaded lists too, by reading the table again, and sets lowervalue back to 0.
    getcriteria();
    notifyListeners();
    emit successNotice(QStringLiteral("Criteria Delete Successfully"));
    return true;
}

// Shared by addcrteria and criaddbycsv, which report failures themselves. The bounds are formatted
// once, so the row and its log entry show the same texts.
bool CommonProvider::storeCategory(const QString& name) {
    const QString lower = CriteriaRules::twoDecimals(lowervalue);
    const QString upper = CriteriaRules::twoDecimals(uppervalue);
    return inTransaction([&] {
        if (!insertdata(Schema::Criteria,
                        {{"name", name}, {"firstvalue", lower}, {"secondvalue", upper}})) {
            return false;
        }
        audit(AuditLog::Action::CategoryAdded, name, bounds(lower, upper));
        return true;
    });
}

// Takes the typed text as the whole name, without CriteriaRules::categoryName, and uses the
// current range. The text is cleared only after the category is stored, so a failed attempt can be
// repeated.
bool CommonProvider::criaddbycsv() {
    const bool ok = storeCategory(otherCategoryCtrl.text());
    if (!ok) {
        reportFailure(QStringLiteral("CRITERIA NOT ADDED"));
        return false;
    }
    otherCategoryCtrl.clear();
    return true;
}
