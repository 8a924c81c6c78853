/*
 * Builds the command that writes the personnel file into a folder and prints where it went. The
 * returned Command carries a run function that opens the database, settles the folder, has the
 * provider write the file and reads the path back from provider.lastExportPath. The path is
 * printed after the write has succeeded; a failure ends in failWith with the provider's last
 * error.
 */
#include <QDir>

#include "Cli.h"
#include "CommonProvider.h"
#include "Paths.h"
#include "Progress.h"

Command exportPersonnelCommand() {
    Command c;
    c.name = QStringLiteral("export-personnel");
    c.summary = QStringLiteral(
        "Write the personnel file of every soldier, as the data page saves it, into DIR "
        "(default: Downloads) without replacing any file; print its path.");
    c.options = {QCommandLineOption(QStringLiteral("out"),
                                    QStringLiteral("folder for the file (created when missing)"),
                                    QStringLiteral("DIR"))};
    c.run = [](const QCommandLineParser& parser, CliIO& io) {
        CommonProvider provider;
        if (!openDatabase(parser, provider, io)) {
            return static_cast<int>(ExitFailed);
        }
        const QString folder = QDir::cleanPath(Paths::absolute(
            parser.isSet(QStringLiteral("out")) ? parser.value(QStringLiteral("out"))
                                                : Paths::downloadsDir()));
        bool written = false;
        {
            // The block ends the Progress before the error or the path is printed, while the
            // provider whose handle it watches is still alive.
            Progress progress(QStringLiteral("writing the personnel file"));
            progress.watch(provider.database->getHandle());
            written = provider.getCsvOfAllUsers(folder);
        }
        if (!written) {
            return failWith(io, QStringLiteral("cannot write the personnel file into %1: %2")
                                    .arg(folder, provider.lastError()));
        }
        io.out << QDir::toNativeSeparators(provider.lastExportPath) << '\n';
        io.out.flush();
        return static_cast<int>(ExitOk);
    };
    return c;
}
