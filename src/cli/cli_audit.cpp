// The audit log: its entries, and the check of its hash chain.
#include <QDate>

#include "AuditLog.h"
#include "Cli.h"
#include "CommonProvider.h"
#include "PlainErrors.h"
#include "Progress.h"
#include "TsvWriter.h"

namespace {

// Each name is used both to declare the option and to look it up, so the two cannot drift apart.
const QString kSince = QStringLiteral("since");
const QString kAction = QStringLiteral("action");
const QString kVerify = QStringLiteral("verify");

int verifyLog(CommonProvider& provider, CliIO& io) {
    // Declared outside the block so that it outlives the progress line: the block's end destroys
    // Progress, which clears the terminal line before the verdict is printed.
    AuditLog::Verdict verdict;
    {
        // A log of a million entries takes a second or two.
        Progress progress(QStringLiteral("verifying the audit log"));
        verdict = AuditLog::verify(*provider.database, [&](qint64 done, qint64 total) {
            progress.update(done, total);
            return true;
        });
    }
    // A log that could not be read is kept apart from one that does not hold: the first is an
    // error message, the second a verdict on standard output. Both end with ExitFailed.
    if (verdict.readFailed) {
        return failWith(io, QStringLiteral("cannot read the audit log: %1").arg(verdict.reason));
    }
    io.out << verdict.text() << Qt::endl;
    return verdict.intact ? ExitOk : ExitFailed;
}

// Writes the entries as forEach() delivers them, without collecting them first. An empty action or
// since is what the command passes when the option was not given.
int listLog(CommonProvider& provider, const QString& action, const QString& since, CliIO& io) {
    TsvWriter lines(io.out);
    // Written before the first entry is read, so a log without matching entries still gives the
    // header line.
    lines.row({"id", "moment", "role", "action", "target", "detail", "hash"});
    try {
        AuditLog::forEach(*provider.database, action, since, [&](const AuditLog::Entry& e) {
            lines.row(
                {QString::number(e.id), e.moment, e.role, e.action, e.target, e.detail, e.hash});
        });
    } catch (const std::exception& e) {
        // Hands over the rows read before the failure, so that they reach the output ahead of the
        // error message; the destructor would do it only after failWith().
        lines.flush();
        return failWith(
            io, QStringLiteral("cannot read the audit log: %1").arg(PlainErrors::reason(e)));
    }
    lines.flush();
    return ExitOk;
}

}  // namespace

Command auditCommand() {
    Command c;
    c.name = QStringLiteral("audit");
    c.summary = QStringLiteral(
        "Print the audit log (who did what to soldiers' data, and every export) oldest first, "
        "tab-separated after a header line: id, moment (UTC), role, action, target, detail, "
        "hash. With --verify, recompute its hash chain instead and print \"AUDIT LOG INTACT (N "
        "ENTRIES)\", or name the first entry that does not hold (edited, removed or "
        "inserted) and exit 1.");
    c.options = {
        QCommandLineOption(kSince, QStringLiteral("only entries from this UTC day on"),
                           QStringLiteral("yyyy-mm-dd")),
        QCommandLineOption(kAction,
                           QStringLiteral("only entries of this action, e.g. \"SOLDIER DELETED\""),
                           QStringLiteral("NAME")),
        QCommandLineOption(kVerify, QStringLiteral("check the hash chain of the whole log")),
    };
    // The options are checked before the database is opened, so a wrong call ends with a usage
    // message and leaves the database alone.
    c.run = [](const QCommandLineParser& parser, CliIO& io) {
        const bool verify = parser.isSet(kVerify);
        if (verify && (parser.isSet(kSince) || parser.isSet(kAction))) {
            return usageError(io, QStringLiteral("--verify checks the whole log; it takes no "
                                                 "--since or --action"));
        }
        QString since;
        if (parser.isSet(kSince)) {
            since = parser.value(kSince);
            const QDate day = QDate::fromString(since, QStringLiteral("yyyy-MM-dd"));
            // The length test holds the text to the full form, since it is passed on as text and
            // not as a date: 2024-2-3 has 8 characters and is refused, and 2024-02-30 fails as no
            // real day.
            if (!day.isValid() || since.size() != 10) {
                return usageError(
                    io, QStringLiteral("--since needs a day as yyyy-mm-dd, not \"%1\"").arg(since));
            }
        }
        QString action;
        if (parser.isSet(kAction)) {
            action = parser.value(kAction);
            // The comparison minds case, so "soldier deleted" is refused where "SOLDIER DELETED"
            // is known; the message lists the accepted names.
            if (!AuditLog::actions().contains(action)) {
                return usageError(io,
                                  QStringLiteral("unknown action \"%1\"; the actions are: %2")
                                      .arg(action, AuditLog::actions().join(QStringLiteral(", "))));
            }
        }
        CommonProvider provider;
        if (!openDatabase(parser, provider, io)) {
            return static_cast<int>(ExitFailed);
        }
        return verify ? verifyLog(provider, io) : listLog(provider, action, since, io);
    };
    return c;
}
