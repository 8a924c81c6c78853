/*
 * Builds the command that prints the category chart of one battalion as a table. The run function
 * turns the options into a narrowing, loads the categories, and sets up one column per category
 * with zero counts. It then reads the battalion in batches, labels each batch, counts it with
 * ChartPoints::compute and adds the result to the running totals. The table is printed after the
 * last batch, so the totals are complete by then.
 */
#include "ChartPoints.h"
#include "Classification.h"
#include "Cli.h"
#include "CommonProvider.h"
#include "Filters.h"
#include "PlainErrors.h"
#include "TsvWriter.h"
#include "UsersReader.h"

Command summaryCommand() {
    Command c;
    c.name = QStringLiteral("summary");
    c.summary = QStringLiteral(
        "Print the columns of the category chart of battalion NAME: a header line, "
        "then per column the category, self, JCO and common counts, tab-separated. "
        "--coy, --rank and --service narrow the soldiers counted (exact).");
    c.options = {
        QCommandLineOption(QStringLiteral("bn"), QStringLiteral("the battalion (exact)"),
                           QStringLiteral("NAME")),
        QCommandLineOption(QStringLiteral("coy"), QStringLiteral("only this company (exact)"),
                           QStringLiteral("X")),
        QCommandLineOption(QStringLiteral("rank"), QStringLiteral("only this rank (exact)"),
                           QStringLiteral("X")),
        QCommandLineOption(QStringLiteral("service"), QStringLiteral("only this service (exact)"),
                           QStringLiteral("X")),
    };
    c.required = {QStringLiteral("bn")};
    c.run = [](const QCommandLineParser& parser, CliIO& io) {
        const QString bn = parser.value(QStringLiteral("bn"));
        // An option that was not given yields the heading of its filter in place of a value, which
        // leaves that filter without a narrowing.
        const auto valueOr = [&](const QString& name, const QString& heading) {
            return parser.isSet(name) ? parser.value(name) : heading;
        };
        const ChartPoints::Narrowing narrowing{
            valueOr(QStringLiteral("coy"), Filters::CoyHeading),
            valueOr(QStringLiteral("rank"), Filters::RankHeading),
            valueOr(QStringLiteral("service"), Filters::ServiceHeading)};

        CommonProvider provider;
        if (!openDatabase(parser, provider, io)) {
            return static_cast<int>(ExitFailed);
        }
        // Labelled as the chart page labels them on opening. Only the battalion's
        // soldiers are read, through the index on the battalion, with the columns the
        // columns count, a batch at a time: memory stays flat at any size.
        if (!provider.getcriteria()) {
            return failWith(
                io,
                QStringLiteral("cannot read the score categories: %1").arg(provider.lastError()));
        }
        // Worked out once and passed to each compute call, so the columns of the totals and of the
        // batches share one order and can be added by index.
        const QStringList categories = ChartPoints::categoryList(provider.criteriaNames);
        QList<SalesData> points;
        try {
            // With no soldier at all the chart has no columns; otherwise every category
            // has one, though the battalion may count nobody.
            if (anyUsers(*provider.database)) {
                // The columns with nobody counted: those of a soldier of another battalion.
                auto elsewhere = std::make_shared<UsersModal>();
                elsewhere->bn = bn + QLatin1Char('-');
                points = ChartPoints::compute({elsewhere}, bn, narrowing, categories);
            }
            // The fields that the labelling and counting below work from. A new filter or label
            // that needs another field also needs its column here, or it would work on a value
            // that was not read.
            const QStringList columns{"bn",    "coy_sqn_bty", "rank",     "service",
                                      "score", "ExamStatus",  "jcoreview"};
            readBattalionInBatches(*provider.database, bn, columns, 4096, [&](UserList& batch) {
                // The labels must be on the batch before compute runs, because it counts soldiers
                // by them. The variant is AllUsers here, whereas the subscales command uses
                // DataPage, so the two are not interchangeable.
                const auto scores = Classification::classifyScores(
                    Classification::ScoreVariant::AllUsers, batch, provider.criteriaList);
                Classification::applyScoreLabels(batch, scores);
                Classification::applyReviewLabels(
                    batch, Classification::classifyReviews(batch, provider.jcoReviewBands));
                const QList<SalesData> counted =
                    ChartPoints::compute(batch, bn, narrowing, categories);
                // Adds the batch to the totals column by column: 3 from one batch and 4 from the
                // next make 7. Checking both sizes keeps the index in range when points is still
                // empty, as it is when anyUsers found nobody.
                for (qsizetype i = 0; i < counted.size() && i < points.size(); ++i) {
                    points[i].selfCount += counted[i].selfCount;
                    points[i].jcoCount += counted[i].jcoCount;
                    points[i].commonCount += counted[i].commonCount;
                }
                // Asks for the next batch; nothing in this callback ends the reading early.
                return true;
            });
        } catch (const std::exception& e) {
            return failWith(
                io, QStringLiteral("cannot read the personnel: %1").arg(PlainErrors::reason(e)));
        }

        // Nothing is written before this point, so a failed read leaves no partial table, unlike
        // the due command, which prints while it reads.
        TsvWriter lines(io.out);
        lines.row({"category", "self", "jco", "common"});
        // With no soldier stored, points is empty and the header stands alone; otherwise a
        // battalion without soldiers still gets its rows of zeros.
        for (const SalesData& point : points) {
            lines.row({point.category, QString::number(point.selfCount),
                       QString::number(point.jcoCount), QString::number(point.commonCount)});
        }
        lines.flush();
        return static_cast<int>(ExitOk);
    };
    return c;
}
