/*
 * Builds the command that merges the database named on the command line into the opened one and
 * prints the counts. The provider does the merge, and its outcome carries either the counts or the
 * error text.
 */
#include "Cli.h"
#include "CommonProvider.h"
#include "Progress.h"

Command mergeCommand() {
    Command c;
    c.name = QStringLiteral("merge");
    c.synopsis = QStringLiteral("OTHER.db");
    c.summary = QStringLiteral(
        "Bring every soldier of another installation's database into this one, answer lists "
        "and reviews included: new army numbers are added with their battalions, soldiers "
        "stored in both keep this database's row but take over a review only the other "
        "holds. OTHER.db is only read. Prints \"added N, updated N, skipped N\".");
    c.positionalArgs = 1;
    c.run = [](const QCommandLineParser& parser, CliIO& io) {
        CommonProvider provider;
        if (!openDatabase(parser, provider, io)) {
            return static_cast<int>(ExitFailed);
        }
        Merge::Outcome outcome;
        {
            // The block ends the Progress before anything is printed. The outcome is declared
            // outside it because the check and the counts line below still need it.
            Progress progress(QStringLiteral("merging"));
            progress.watch(provider.database->getHandle());
            outcome = provider.mergeDatabase(parser.positionalArguments().constFirst());
        }
        if (!outcome.ok) {
            return failWith(io, outcome.error);
        }
        io.out << PersonnelImport::countsLine(outcome.counts) << '\n';
        io.out.flush();
        return static_cast<int>(ExitOk);
    };
    return c;
}
