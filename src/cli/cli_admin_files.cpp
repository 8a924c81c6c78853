// The questionnaire file and the criteria file, in both directions, as the
// administrator's screens read and write them.
#include <QDir>
#include <QFileInfo>

#include "Cli.h"
#include "CommonProvider.h"
#include "CriteriaCsv.h"
#include "Paths.h"
#include "QuestionnaireCsv.h"

namespace {

QCommandLineOption outOption() {
    return QCommandLineOption(QStringLiteral("out"),
                              QStringLiteral("folder for the file (created when missing)"),
                              QStringLiteral("DIR"));
}

// The result is absolute: a relative DIR is taken from the current directory, and the error
// message of the export can name the folder in full.
QString outFolder(const QCommandLineParser& parser) {
    return QDir(parser.isSet(QStringLiteral("out")) ? parser.value(QStringLiteral("out"))
                                                    : Paths::downloadsDir())
        .absolutePath();
}

using Import = CommonProvider::ImportOutcome (CommonProvider::*)(const QString&);
using Load = bool (CommonProvider::*)();
using Export = bool (CommonProvider::*)(const QString&);

// Builds an import command around one CommonProvider member. The run checks the file name, opens
// the database and calls the member, and each step that fails ends it with a message and a failing
// status.
Command importCommand(const QString& name, const QString& ending, const QString& summary,
                      Import import) {
    Command c;
    c.name = name;
    c.synopsis = QStringLiteral("FILE");
    c.summary = summary;
    c.positionalArgs = 1;
    // Captured by copy, because the lambda is kept in the returned Command and runs after these
    // parameters are gone.
    c.run = [import, ending](const QCommandLineParser& parser, CliIO& io) {
        // constFirst() needs an argument to be there; positionalArgs = 1 above is what asks for
        // it.
        const QString path =
            QFileInfo(parser.positionalArguments().constFirst()).absoluteFilePath();
        // The screens' name test, in words that say what it wants.
        if (!path.contains(ending)) {
            return failWith(io, QStringLiteral("the file name must contain ") + ending);
        }
        CommonProvider provider;
        // openDatabase() has already written its message when it returns false, so only the status
        // is left to return. The cast keeps all returns of the lambda an int, as its deduced
        // return type requires.
        if (!openDatabase(parser, provider, io)) {
            return static_cast<int>(ExitFailed);
        }
        const CommonProvider::ImportOutcome outcome = (provider.*import)(path);
        if (!outcome.ok) {
            // notImported() takes a heading in capitals off the provider's message and adds that
            // nothing was imported, unless the message ends by saying so.
            return failWith(io, notImported(outcome.message));
        }
        io.out << "added " << outcome.added << ", skipped " << outcome.skipped << '\n';
        io.out.flush();
        return static_cast<int>(ExitOk);
    };
    return c;
}

// Builds an export command from two members called on the same provider: load takes no argument,
// write takes just the folder.
Command exportCommand(const QString& name, const QString& summary, Load load, Export write) {
    Command c;
    c.name = name;
    c.summary = summary;
    c.options = {outOption()};
    c.run = [load, write](const QCommandLineParser& parser, CliIO& io) {
        CommonProvider provider;
        if (!openDatabase(parser, provider, io)) {
            return static_cast<int>(ExitFailed);
        }
        // Must come before the write: the folder is all that write is given, so what load read can
        // reach it only through the provider.
        if (!(provider.*load)()) {
            return failWith(
                io, QStringLiteral("cannot read the database: %1").arg(provider.lastError()));
        }
        const QString folder = outFolder(parser);
        if (!(provider.*write)(folder)) {
            return failWith(io, QStringLiteral("cannot write the file into %1: %2")
                                    .arg(folder, provider.lastError()));
        }
        // The path comes from the provider and not from the folder above, since the file's name is
        // chosen during the write.
        io.out << QDir::toNativeSeparators(provider.lastExportPath) << '\n';
        io.out.flush();
        return static_cast<int>(ExitOk);
    };
    return c;
}

}  // namespace

Command importQuestionnaireCommand() {
    return importCommand(
        QStringLiteral("import-questionnaire"), QuestionnaireCsv::FileEnding,
        QStringLiteral("Add the questions of a questionnaire file (its name must contain "
                       "BREVANE-QUESTIONNAIRE.csv) in one transaction, skipping questions "
                       "already stored (ignoring case); print \"added N, skipped N\"."),
        &CommonProvider::pickFileforques);
}

// The cast spells out the member's exact signature, a bool function of one string, so that the
// right function is taken should the name have overloads.
Command exportQuestionnaireCommand() {
    return exportCommand(QStringLiteral("export-questionnaire"),
                         QStringLiteral("Write the questionnaire file into DIR (default: "
                                        "Downloads) without replacing any file; print its path."),
                         &CommonProvider::getallques,
                         static_cast<Export>(&CommonProvider::exportqueCSV));
}

Command importCriteriaCommand() {
    return importCommand(
        QStringLiteral("import-criteria"), CriteriaCsv::FileEnding,
        QStringLiteral("Add the categories of a criteria file (its name must contain "
                       "BREVANE-CRITERIA.csv) in one transaction, skipping names already "
                       "stored (ignoring case); print \"added N, skipped N\"."),
        &CommonProvider::pickFileforCri);
}

Command exportCriteriaCommand() {
    return exportCommand(QStringLiteral("export-criteria"),
                         QStringLiteral("Write the criteria file into DIR (default: Downloads) "
                                        "without replacing any file; print its path."),
                         &CommonProvider::getcriteria,
                         static_cast<Export>(&CommonProvider::exportcsv));
}
