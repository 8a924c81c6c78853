#include "ChartPoints.h"
#include "Cli.h"
#include "CommonProvider.h"
#include "Filters.h"
#include "TsvWriter.h"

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
        // Read and labelled as the chart page reads them on opening.
        if (!provider.getuserwithoutlimit()) {
            return failWith(
                io, QStringLiteral("cannot read the personnel: %1").arg(provider.lastError()));
        }
        provider.jcoreviewvalue(Filters::inBattalion(provider.allUsers, bn));
        const QList<SalesData> points = ChartPoints::compute(
            provider.allUsers, bn, narrowing, ChartPoints::categoryList(provider.criteriaNames));

        TsvWriter lines(io.out);
        lines.row({"category", "self", "jco", "common"});
        for (const SalesData& point : points) {
            lines.row({point.category, QString::number(point.selfCount),
                       QString::number(point.jcoCount), QString::number(point.commonCount)});
        }
        lines.flush();
        return static_cast<int>(ExitOk);
    };
    return c;
}
