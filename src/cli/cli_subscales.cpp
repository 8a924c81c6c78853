#include "Cli.h"
#include "CommonProvider.h"
#include "Progress.h"
#include "Subscales.h"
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
        Progress progress(QStringLiteral("working out the subscales"));
        progress.watch(provider.database->getHandle());
        auto read = readAllSoldiers(provider, io);
        if (!read) {
            return static_cast<int>(ExitFailed);
        }
        UserList soldiers = std::move(*read);
        if (parser.isSet(QStringLiteral("bn"))) {
            const QString bn = parser.value(QStringLiteral("bn"));
            soldiers.removeIf([&](const UserPtr& u) { return u->bn != bn; });
        }
        // Labelled exactly as the data page labels its rows.
        provider.userList = soldiers;
        if (!provider.getscorevalue()) {
            return failWith(
                io,
                QStringLiteral("cannot read the score categories: %1").arg(provider.lastError()));
        }
        provider.jcoreviewvalue(soldiers);
        const auto results = provider.allsubscales();
        if (!results) {
            return failWith(
                io, QStringLiteral("cannot read the answer lists: %1").arg(provider.lastError()));
        }

        TsvWriter lines(io.out);
        lines.row(Subscales::headers());
        for (const UserPtr& u : std::as_const(soldiers)) {
            std::optional<Subscales::Result> result;
            if (u->id && u->ExamStatus == QLatin1String("1")) {
                if (const auto it = results->constFind(*u->id); it != results->cend()) {
                    result = *it;
                }
            }
            lines.row(Subscales::row(*u, result));
        }
        lines.flush();
        return static_cast<int>(ExitOk);
    };
    return c;
}
