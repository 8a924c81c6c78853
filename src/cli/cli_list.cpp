#include "Classification.h"
#include "Cli.h"
#include "CommonProvider.h"

namespace {

// One value of a tab-separated line: a tab or line break inside it is written as
// an escape, so every soldier stays on one line with eight fields, and every other
// control character as \xHH, so a stored value cannot drive the terminal.
QString field(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        const char16_t code = c.unicode();
        switch (code) {
            case '\t':
                out += QLatin1String("\\t");
                break;
            case '\n':
                out += QLatin1String("\\n");
                break;
            case '\r':
                out += QLatin1String("\\r");
                break;
            default:
                if (code < 0x20 || (code >= 0x7f && code <= 0x9f)) {
                    out += QStringLiteral("\\x%1").arg(int(code), 2, 16, QLatin1Char('0'));
                } else {
                    out += c;
                }
        }
    }
    return out;
}

}  // namespace

Command listCommand() {
    Command c;
    c.name = QStringLiteral("list");
    c.summary = QStringLiteral(
        "Print every soldier in id order with the self-evaluation and review labels of the "
        "data page, tab-separated, after a header line.");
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

        io.out << "army_no\trank\tname\tbn\tscore\tExamStatus\tself_evaluation\t"
                  "senior_jco_evaluation\n";
        for (const UserPtr& u : std::as_const(soldiers)) {
            const QStringList fields{u->army_no,
                                     u->rank,
                                     u->name,
                                     u->bn,
                                     u->score,
                                     u->ExamStatus,
                                     Classification::selfEvaluationText(*u, provider.criteriaList),
                                     u->jcoCategory};
            for (qsizetype i = 0; i < fields.size(); ++i) {
                if (i > 0) {
                    io.out << '\t';
                }
                io.out << field(fields[i]);
            }
            io.out << '\n';
        }
        io.out.flush();
        return static_cast<int>(ExitOk);
    };
    return c;
}
