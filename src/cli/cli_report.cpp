/*
 * Builds the command that writes one soldier's PDF report and prints its path. The run function
 * goes through opening the database, finding the soldier, loading the fonts and settling the
 * folder, and each of the steps that can fail ends the run with its own message. ReportPdf::write
 * comes last and returns either the path or an error.
 */
#include <QDir>

#include "AppFonts.h"
#include "Cli.h"
#include "CommonProvider.h"
#include "Paths.h"
#include "ReportPdf.h"

Command reportCommand() {
    Command c;
    c.name = QStringLiteral("report");
    c.synopsis = QStringLiteral("ARMY_NO");
    c.positionalArgs = 1;
    c.required = {QStringLiteral("bn")};
    c.laysOutText = true;
    c.summary = QStringLiteral(
        "Write the PDF report of the soldier with army number ARMY_NO in battalion NAME (the "
        "first such soldier when several share the number) as "
        "<army no>-BREVANE-REPORT.pdf into DIR (default: Downloads) without replacing any "
        "file; print its path.");
    c.options = {
        QCommandLineOption(QStringLiteral("bn"), QStringLiteral("the soldier's battalion (exact)"),
                           QStringLiteral("NAME")),
        QCommandLineOption(QStringLiteral("out"),
                           QStringLiteral("folder for the file (created when missing)"),
                           QStringLiteral("DIR"))};
    c.run = [](const QCommandLineParser& parser, CliIO& io) {
        CommonProvider provider;
        if (!openDatabase(parser, provider, io)) {
            return static_cast<int>(ExitFailed);
        }
        const QString armyNo = parser.positionalArguments().constFirst();
        const UserPtr soldier = provider.findsoldier(armyNo, parser.value(QStringLiteral("bn")));
        // A null pointer means no soldier was found; the check must stay ahead of the write below,
        // which dereferences it.
        if (!soldier) {
            return failWith(io, provider.lastError());
        }
        // Loaded before the report is written, so a failure here ends the command without starting
        // a file.
        if (!loadAppFonts()) {
            return failWith(io, QStringLiteral("cannot load the program's fonts"));
        }
        // A relative folder is resolved against the current directory: "out" given while in
        // /home/x becomes /home/x/out. The error text below thus names the full folder.
        const QString folder =
            QDir(parser.isSet(QStringLiteral("out")) ? parser.value(QStringLiteral("out"))
                                                     : Paths::downloadsDir())
                .absolutePath();
        const ExportFiles::Written written = ReportPdf::write(provider, *soldier, folder);
        if (!written.ok) {
            return failWith(
                io,
                QStringLiteral("cannot write the report into %1: %2").arg(folder, written.error));
        }
        io.out << QDir::toNativeSeparators(written.path) << '\n';
        io.out.flush();
        return static_cast<int>(ExitOk);
    };
    return c;
}
