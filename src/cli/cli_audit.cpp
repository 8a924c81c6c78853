// The audit log: its entries, and the check of its hash chain.
#include <unistd.h>
#include <QDate>

#include "AuditLog.h"
#include "Cli.h"
#include "CommonProvider.h"
#include "PlainErrors.h"

namespace {

const QString kSince = QStringLiteral("since");
const QString kAction = QStringLiteral("action");
const QString kVerify = QStringLiteral("verify");

int usageError(CliIO& io, const QString& message) {
    io.err << "brevane-cli audit: " << message << Qt::endl;
    return ExitUsage;
}

int verifyLog(CommonProvider& provider, CliIO& io) {
    // A log of a million entries takes a second or two: a terminal sees how far it got.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    int shown = -1;
    const AuditLog::Verdict verdict =
        AuditLog::verify(*provider.database, [&](qint64 done, qint64 total) {
            if (terminal && total > 0) {
                const int percent = int(done * 100 / total);
                if (percent != shown) {
                    shown = percent;
                    io.err << "\rverifying the audit log: " << percent << '%' << Qt::flush;
                }
            }
            return true;
        });
    if (shown >= 0) {
        io.err << '\r' << QString(40, QLatin1Char(' ')) << '\r' << Qt::flush;
    }
    if (verdict.readFailed) {
        return failWith(io, QStringLiteral("cannot read the audit log: %1").arg(verdict.reason));
    }
    io.out << verdict.text() << Qt::endl;
    return verdict.intact ? ExitOk : ExitFailed;
}

int listLog(CommonProvider& provider, const QString& action, const QString& since, CliIO& io) {
    io.out << QStringLiteral("id\tmoment\trole\taction\ttarget\tdetail\thash") << '\n';
    try {
        AuditLog::forEach(*provider.database, action, since, [&](const AuditLog::Entry& e) {
            io.out << e.id << '\t' << tsvField(e.moment) << '\t' << tsvField(e.role) << '\t'
                   << tsvField(e.action) << '\t' << tsvField(e.target) << '\t' << tsvField(e.detail)
                   << '\t' << tsvField(e.hash) << '\n';
        });
    } catch (const std::exception& e) {
        io.out.flush();
        return failWith(
            io, QStringLiteral("cannot read the audit log: %1").arg(PlainErrors::reason(e)));
    }
    io.out.flush();
    if (io.out.status() != QTextStream::Ok) {
        return failWith(io, QStringLiteral("the entries could not be written out"));
    }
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
            if (!day.isValid() || since.size() != 10) {
                return usageError(
                    io, QStringLiteral("--since needs a day as yyyy-mm-dd, not \"%1\"").arg(since));
            }
        }
        QString action;
        if (parser.isSet(kAction)) {
            action = parser.value(kAction);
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
