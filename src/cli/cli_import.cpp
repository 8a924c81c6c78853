#include <QFileInfo>

#include "Cli.h"
#include "CommonProvider.h"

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
        const PersonnelImport::Outcome outcome = provider.importPersonnel(path);
        if (outcome.status != PersonnelImport::Outcome::Status::Imported) {
            return failWith(io, outcome.message);
        }
        io.out << outcome.message << '\n';
        io.out.flush();
        return static_cast<int>(ExitOk);
    };
    return c;
}
