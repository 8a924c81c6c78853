/*
 * Builds the command that imports a personnel file named on the command line and prints the
 * resulting message. Its run function opens the database, turns the argument into an absolute path
 * and hands it to the provider together with a callback that feeds the progress display. The
 * status in the returned outcome then decides between printing the message and one of several
 * failure texts.
 */
#include <QFileInfo>

#include "Cli.h"
#include "CommonProvider.h"
#include "PersonnelCsv.h"
#include "Progress.h"

Command importPersonnelCommand() {
    Command c;
    c.name = QStringLiteral("import-personnel");
    c.synopsis = QStringLiteral("FILE");
    c.summary = QStringLiteral(
        "Import a personnel file (its path must hold \"BREVANEAll-USERS.csv\"), as the data "
        "page's upload does: new soldiers are added with their battalions, soldiers already "
        "stored take over their review; all rows or none. Prints \"added N, updated N, "
        "skipped N\".");
    c.positionalArgs = 1;
    c.run = [](const QCommandLineParser& parser, CliIO& io) {
        CommonProvider provider;
        if (!openDatabase(parser, provider, io)) {
            return static_cast<int>(ExitFailed);
        }
        // The name test looks at the full path, as for a file chosen in the dialog.
        const QString path =
            QFileInfo(parser.positionalArguments().constFirst()).absoluteFilePath();
        Progress progress(QStringLiteral("importing"));
        // The callback holds progress by reference, so progress must be declared before this call
        // and outlive it. It passes on the bytes done and the total.
        const PersonnelImport::Outcome outcome = provider.importPersonnel(
            path,
            [&](const PersonnelImport::Progress& p) { progress.update(p.bytes, p.totalBytes); });
        using Status = PersonnelImport::Outcome::Status;
        switch (outcome.status) {
            case Status::Imported:
                break;
            case Status::NotPersonnelFile:
                return failWith(
                    io, QStringLiteral("the file name must contain ") + PersonnelCsv::FileEnding);
            case Status::NoSoldiers:
                return failWith(io, QStringLiteral("nothing was imported: the file holds no "
                                                   "soldiers"));
            // Any status not named above ends here as a failure, with outcome.message as its
            // reason.
            default:
                return failWith(io, notImported(outcome.message));
        }
        io.out << outcome.message << '\n';
        io.out.flush();
        return static_cast<int>(ExitOk);
    };
    return c;
}
