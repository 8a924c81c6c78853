#include "Cli.h"
#include "CommonProvider.h"
#include "PlainErrors.h"
#include "Subscales.h"
#include "SubscalesStream.h"

Command subscalesCommand() {
    Command c;
    c.name = QStringLiteral("subscales");
    c.summary = QStringLiteral(
        "Print every soldier in id order with his depression, anxiety and stress subscales "
        "and their bands (\u2014 without), the senior JCO's band and DISAGREE where the two "
        "ratings lie two or more steps apart; tab-separated, after a header line.");
    c.options = {QCommandLineOption(QStringLiteral("bn"),
                                    QStringLiteral("only the soldiers of this battalion (exact)"),
                                    QStringLiteral("NAME"))};
    c.run = [](const QCommandLineParser& parser, CliIO& io) {
        CommonProvider provider;
        if (!openDatabase(parser, provider, io)) {
            return static_cast<int>(ExitFailed);
        }
        // Labelled exactly as the data page labels its rows, against the category rows
        // stored now; one pass over the table, a few hundred soldiers held at a time.
        if (!provider.getcriteria()) {
            return failWith(
                io,
                QStringLiteral("cannot read the score categories: %1").arg(provider.lastError()));
        }
        SubscalesStream::Options options;
        if (parser.isSet(QStringLiteral("bn"))) {
            options.bn = parser.value(QStringLiteral("bn"));
        }
        options.variant = Classification::ScoreVariant::DataPage;
        options.criteria = provider.criteriaList;
        options.bands = provider.jcoReviewBands;

        io.out << Subscales::headers().join(QLatin1Char('\t')) << '\n';
        try {
            SubscalesStream::forEachRow(*provider.database, options, [&](const QStringList& cells) {
                QStringList fields = cells;
                for (QString& f : fields) {
                    f = tsvField(f);
                }
                io.out << fields.join(QLatin1Char('\t')) << '\n';
                return io.out.status() == QTextStream::Ok;
            });
        } catch (const std::exception& e) {
            io.out.flush();
            return failWith(
                io, QStringLiteral("cannot read the personnel: %1").arg(PlainErrors::reason(e)));
        }
        io.out.flush();
        return static_cast<int>(ExitOk);
    };
    return c;
}
