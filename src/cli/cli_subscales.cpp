/*
 * Builds the command that prints a table of subscales, one row per soldier passed on by the
 * stream. The run function loads the category rows through getcriteria, copies them with the
 * review bands into the stream's options, and then lets SubscalesStream hand finished rows to a
 * TsvWriter. The header is written before reading starts, so it is there even when no row follows.
 */
#include "Cli.h"
#include "CommonProvider.h"
#include "PlainErrors.h"
#include "Progress.h"
#include "Subscales.h"
#include "SubscalesStream.h"
#include "TsvWriter.h"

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
        // Declared after provider and so destroyed before it, which keeps the watched database
        // handle alive for as long as the display exists.
        Progress progress(QStringLiteral("working out the subscales"));
        progress.watch(provider.database->getHandle());
        // Labelled exactly as the data page labels its rows, against the category rows
        // stored now; one pass over the table, a few hundred soldiers held at a time.
        if (!provider.getcriteria()) {
            return failWith(
                io,
                QStringLiteral("cannot read the score categories: %1").arg(provider.lastError()));
        }
        SubscalesStream::Options options;
        // Without --bn the field keeps its default, so an absent option is not turned into a
        // search for an empty name.
        if (parser.isSet(QStringLiteral("bn"))) {
            options.bn = parser.value(QStringLiteral("bn"));
        }
        options.variant = Classification::ScoreVariant::DataPage;
        // These copies must come after getcriteria has succeeded, since that call is what loads
        // the categories.
        options.criteria = provider.criteriaList;
        options.bands = provider.jcoReviewBands;

        TsvWriter lines(io.out);
        lines.row(Subscales::headers());
        try {
            SubscalesStream::forEachRow(*provider.database, options, [&](const QStringList& cells) {
                lines.row(cells);
                // Turns false once the output stream has left its Ok state, for instance after a
                // failed write, which reports back that further rows would be lost.
                return io.out.status() == QTextStream::Ok;
            });
        } catch (const std::exception& e) {
            // Rows handed to the writer before the failure are passed on ahead of the error
            // report.
            lines.flush();
            return failWith(
                io, QStringLiteral("cannot read the personnel: %1").arg(PlainErrors::reason(e)));
        }
        lines.flush();
        return static_cast<int>(ExitOk);
    };
    return c;
}
