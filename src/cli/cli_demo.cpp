/*
 * Defines the demo command, which fills a database with made-up soldiers. Its run turns the
 * options into a DemoOptions, has demoOptionsError() judge them, and only then opens the database
 * and calls addDemoData(). Wrong options end with the usage status and failures of the work with
 * the failed status; on success it prints the counts and the seed.
 */
#include <QFileInfo>
#include <QRandomGenerator>

#include "Cli.h"
#include "CommonProvider.h"
#include "DemoData.h"
#include "Paths.h"
#include "Progress.h"

namespace {

// Reads option `name`, when given, into `target` as a whole number; a number out of
// range is kept just outside it, for demoOptionsError to name. False after a usage
// message when the text is no whole number.
bool readNumber(const QCommandLineParser& parser, const QString& name, int& target, CliIO& io) {
    // An option that was not given leaves the target at the default it already holds.
    if (!parser.isSet(name)) {
        return true;
    }
    bool ok = false;
    // Read as 64 bits, so that a number too large for an int is still seen as a number and
    // reported as out of range, not as bad text. Text such as 12.5 or an empty value clears ok.
    const qint64 value = parser.value(name).toLongLong(&ok);
    if (!ok) {
        usageError(
            io,
            QStringLiteral("--%1 needs a whole number, not \"%2\"").arg(name, parser.value(name)));
        return false;
    }
    // The clamp makes the cast to int fit without turning a bad number into a good one: -50
    // becomes -1, and 3000000000 becomes kDemoMaxSoldiers + 1.
    target = static_cast<int>(std::clamp<qint64>(value, -1, kDemoMaxSoldiers + 1));
    return true;
}

}  // namespace

Command demoCommand() {
    Command c;
    c.name = QStringLiteral("demo");
    c.summary = QStringLiteral(
        "Fill the database with made-up battalions and soldiers, some examined, some left "
        "midway, some reviewed by the senior JCO, so that every screen has data to show. "
        "All of them are stored in one go, or none. A database that holds soldiers already "
        "is refused.");
    c.options = {
        QCommandLineOption(
            QStringLiteral("soldiers"),
            QStringLiteral("how many soldiers to make up (1 to %1)").arg(kDemoMaxSoldiers),
            QStringLiteral("N")),
        QCommandLineOption(QStringLiteral("battalions"),
                           QStringLiteral("how many battalions to share them out to (default 5)"),
                           QStringLiteral("K")),
        QCommandLineOption(QStringLiteral("examined"),
                           QStringLiteral("share of soldiers who finished the examination "
                                          "(default 70); of the others one in three left it "
                                          "midway"),
                           QStringLiteral("PERCENT")),
        QCommandLineOption(QStringLiteral("seed"),
                           QStringLiteral("the same number makes the same soldiers (default: "
                                          "a new one each time, printed)"),
                           QStringLiteral("NUMBER")),
        QCommandLineOption(QStringLiteral("force"),
                           QStringLiteral("add them even when the database holds soldiers; "
                                          "none of those is changed")),
    };
    c.required = {QStringLiteral("soldiers")};
    c.run = [](const QCommandLineParser& parser, CliIO& io) {
        DemoOptions options;
        // The chain stops at the first option that cannot be read, so there is one usage message,
        // already written by readNumber() when the status is returned.
        if (!readNumber(parser, QStringLiteral("soldiers"), options.soldiers, io) ||
            !readNumber(parser, QStringLiteral("battalions"), options.battalions, io) ||
            !readNumber(parser, QStringLiteral("examined"), options.examinedPercent, io)) {
            return static_cast<int>(ExitUsage);
        }
        if (parser.isSet(QStringLiteral("seed"))) {
            bool ok = false;
            // toUInt() clears ok for a negative number, for one above 4294967295 and for text that
            // is no number.
            options.seed = parser.value(QStringLiteral("seed")).toUInt(&ok);
            if (!ok) {
                return usageError(io, QStringLiteral("--seed needs a number from 0 to 4294967295"));
            }
        } else {
            // The drawn seed is stored in the options like a given one, so the closing message can
            // print it and the run can be repeated with --seed.
            options.seed = QRandomGenerator::global()->generate();
        }
        options.force = parser.isSet(QStringLiteral("force"));
        // An empty string means that the options are in order. This runs before the database is
        // opened, so a number out of range costs nothing but the message.
        const QString invalid = demoOptionsError(options);
        if (!invalid.isEmpty()) {
            return usageError(io, invalid);
        }

        CommonProvider provider;
        if (!openDatabase(parser, provider, io)) {
            return static_cast<int>(ExitFailed);
        }
        // Kept outside the block because the result is needed after the progress line has gone.
        DemoSummary done;
        {
            Progress progress(QStringLiteral("making up soldiers"));
            // SQLite calls back into progress through a plain pointer while it works. The block's
            // end destroys progress, which takes the callback off again while the provider still
            // has the database open. There is no count to show, so the line gives seconds, as in
            // "making up soldiers: 12 s".
            progress.watch(provider.database->getHandle());
            done = addDemoData(provider, options);
        }
        // A refusal is told apart from other failures because --force can lift it, so only that
        // message offers the option.
        if (!done.ok) {
            return failWith(io, done.refused
                                    ? done.error + QStringLiteral(" (--force adds the made-up "
                                                                  "soldiers to them)")
                                    : QStringLiteral("nothing was added: ") + done.error);
        }
        // The same call that openDatabase() makes, so the path printed is that of the database
        // just filled, whether it came from --db or is the default. It is made absolute for the
        // message.
        const QString path = databasePath(parser);
        io.out << "added " << done.soldiers << " soldiers in " << done.battalions << " battalions ("
               << done.newBattalions << " new) to " << QFileInfo(path).absoluteFilePath()
               << ", seed " << options.seed << '\n'
               << done.examined << " examined, " << done.leftMidway << " left midway, "
               << done.notExamined << " not examined; " << done.reviewed
               << " reviewed by the senior JCO" << Qt::endl;
        return static_cast<int>(ExitOk);
    };
    return c;
}
