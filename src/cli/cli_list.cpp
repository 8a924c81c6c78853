#include <array>

#include "Classification.h"
#include "Cli.h"
#include "CommonProvider.h"
#include "PlainErrors.h"
#include "TsvWriter.h"
#include "UsersReader.h"

namespace {

// Soldiers labelled and printed at a time: small enough to stay in the processor's
// caches, large enough that handing batches between threads costs nothing.
constexpr qsizetype kBatch = 2048;

// What a line shows, and what its labels are worked out from.
const QStringList kColumns{"army_no", "rank", "name", "bn", "score", "ExamStatus", "jcoreview"};

}  // namespace

Command listCommand() {
    Command c;
    c.name = QStringLiteral("list");
    c.summary = QStringLiteral(
        "Print every soldier in id order with the self-evaluation and review labels of the "
        "data page, tab-separated, after a header line.");
    c.options = {QCommandLineOption(QStringLiteral("bn"),
                                    QStringLiteral("only the soldiers of this battalion (exact)"),
                                    QStringLiteral("NAME"))};
    c.run = [](const QCommandLineParser& parser, CliIO& io) {
        CommonProvider provider;
        if (!openDatabase(parser, provider, io)) {
            return static_cast<int>(ExitFailed);
        }
        // The category rows first: the soldiers are then labelled a batch at a time,
        // exactly as the data page labels its rows, and printed while the next batch
        // is read.
        if (!provider.getcriteria()) {
            return failWith(
                io,
                QStringLiteral("cannot read the score categories: %1").arg(provider.lastError()));
        }
        const bool oneBattalion = parser.isSet(QStringLiteral("bn"));
        const QString bn = parser.value(QStringLiteral("bn"));

        TsvWriter lines(io.out);
        bool headed = false;
        const auto head = [&] {
            if (!headed) {
                headed = true;
                lines.row({"army_no", "rank", "name", "bn", "score", "ExamStatus",
                           "self_evaluation", "senior_jco_evaluation"});
            }
        };
        try {
            readUsersInBatches(
                *provider.database, AnswerLists::Skip, kColumns, kBatch, [&](UserList& soldiers) {
                    head();
                    if (oneBattalion) {
                        soldiers.removeIf([&](const UserPtr& u) { return u->bn != bn; });
                    }
                    using namespace Classification;
                    applyScoreLabels(soldiers, classifyScores(ScoreVariant::DataPage, soldiers,
                                                              provider.criteriaList));
                    applyReviewLabels(soldiers, classifyReviews(soldiers, provider.jcoReviewBands));
                    for (const UserPtr& u : std::as_const(soldiers)) {
                        const QString self = selfEvaluationText(*u, provider.criteriaList);
                        for (const Text* f :
                             {&u->army_no, &u->rank, &u->name, &u->bn, &u->score, &u->ExamStatus}) {
                            lines.field(*f);
                        }
                        lines.field(self);
                        lines.field(u->jcoCategory);
                        lines.endRow();
                    }
                    return true;
                });
        } catch (const std::exception& e) {
            lines.flush();
            return failWith(
                io, QStringLiteral("cannot read the personnel: %1").arg(PlainErrors::reason(e)));
        }
        head();
        lines.flush();
        io.out.flush();
        return static_cast<int>(ExitOk);
    };
    return c;
}
