#pragma once

#include <SQLiteCpp/Database.h>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "Classification.h"
#include "Records.h"

// The subscales list of every soldier (or of one battalion), in id order, in one pass
// over the table: each soldier is read with only the columns the list shows, labelled,
// his subscales worked out from the stored answers, and handed on; a few hundred at a
// time are held, so memory does not grow with the number of soldiers.
namespace SubscalesStream {

struct Options {
    // Only the soldiers of this battalion (exact); all without.
    std::optional<QString> bn;
    // How the self-evaluation is labelled, against `criteria`.
    Classification::ScoreVariant variant = Classification::ScoreVariant::DataPage;
    QList<CriteriaListmodal> criteria;
    QList<JcoReviewCalculationModal> bands;
};

// Calls `take` with the cells of each soldier's line (Subscales::row) in id order;
// stops when `take` returns false. Throws SQLite::Exception when the read fails.
void forEachRow(SQLite::Database& database, const Options& options,
                const std::function<bool(const QStringList&)>& take);

}  // namespace SubscalesStream
