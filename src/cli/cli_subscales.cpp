#include "Cli.h"
#include "CommonProvider.h"
#include "Subscales.h"

namespace {

// One value of a tab-separated line: tabs and line breaks are written as escapes,
// so every soldier stays on one line, and other control characters as \xHH, so a
// stored value cannot drive the terminal.
QString field(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        const char16_t code = c.unicode();
        if (code == u'\t') {
            out += QLatin1String("\\t");
        } else if (code == u'\n') {
            out += QLatin1String("\\n");
        } else if (code == u'\r') {
            out += QLatin1String("\\r");
        } else if (code < 0x20 || (code >= 0x7f && code <= 0x9f)) {
            out += QStringLiteral("\\x%1").arg(int(code), 2, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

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

        io.out << Subscales::headers().join(QLatin1Char('\t')) << '\n';
        for (const UserPtr& u : std::as_const(soldiers)) {
            std::optional<Subscales::Result> result;
            if (u->id && u->ExamStatus == QLatin1String("1")) {
                if (const auto it = results->constFind(*u->id); it != results->cend()) {
                    result = *it;
                }
            }
            QStringList fields = Subscales::row(*u, result);
            for (QString& f : fields) {
                f = field(f);
            }
            io.out << fields.join(QLatin1Char('\t')) << '\n';
        }
        io.out.flush();
        return static_cast<int>(ExitOk);
    };
    return c;
}
