// The two readers of stored answer lists, on arbitrary stored texts.
#include <SQLiteCpp/Statement.h>

#include "CommonProvider.h"
#include "FuzzEntries.h"
#include "Schema.h"
#include "UsersReader.h"

namespace FuzzEntries {

namespace {

// At most this many lists per input: enough for each to meet the texts of the
// ones before it, few enough to keep an input quick.
constexpr qsizetype kMaxLists = 64;

QString show(const std::optional<QString>& text) {
    return text ? QLatin1Char('"') + text->left(60) + QLatin1Char('"') : QStringLiteral("none");
}

CommonProvider& usersOnly() {
    static CommonProvider* const provider = [] {
        auto* made = new CommonProvider;
        made->database = std::make_unique<SQLite::Database>(
            ":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        made->database->exec(Schema::createStatement(Schema::Users).toStdString());
        return made;
    }();
    return *provider;
}

}  // namespace

// The input is cut at its NUL bytes into answer lists (a NUL is never part of a
// readable one), stored one soldier after another as text, byte for byte. The
// quick reader of a whole load and the general reader behind every single row
// must give the same answers for every soldier.
QString answerList(QByteArrayView data) {
    CommonProvider& provider = usersOnly();
    provider.database->exec("DELETE FROM Users");
    SQLite::Statement insert(*provider.database, "INSERT INTO Users (answerlist) VALUES (?)");
    qsizetype lists = 0;
    for (qsizetype from = 0; from <= data.size() && lists < kMaxLists; ++lists) {
        qsizetype end = data.indexOf('\0', from);
        if (end < 0) {
            end = data.size();
        }
        insert.bind(1, std::string(data.data() + from, size_t(end - from)));  // as text
        insert.exec();
        insert.reset();
        from = end + 1;
    }

    const UserList quick = readUsers(*provider.database);
    const std::optional<QList<Row>> rows = provider.getdata(false, Schema::Users);
    if (!rows || rows->size() != quick.size() || quick.size() != lists) {
        return QStringLiteral("%1 lists stored, %2 and %3 read")
            .arg(lists)
            .arg(quick.size())
            .arg(rows ? rows->size() : -1);
    }
    for (qsizetype i = 0; i < quick.size(); ++i) {
        const QList<Questiondata>& a = quick[i]->answerlist;
        const QList<Questiondata> b = UsersModal::fromJson((*rows)[i]).answerlist;
        if (a.size() != b.size()) {
            return QStringLiteral("list %1: %2 answers read quickly, %3 in general")
                .arg(i + 1)
                .arg(a.size())
                .arg(b.size());
        }
        for (qsizetype k = 0; k < a.size(); ++k) {
            if (a[k].id != b[k].id || a[k].answer != b[k].answer ||
                a[k].question != b[k].question) {
                return QStringLiteral(
                           "list %1, answer %2: id %3 / %4, answer %5 / %6, "
                           "question %7 / %8")
                    .arg(i + 1)
                    .arg(k + 1)
                    .arg(a[k].id ? QString::number(*a[k].id) : QStringLiteral("none"),
                         b[k].id ? QString::number(*b[k].id) : QStringLiteral("none"),
                         show(a[k].answer), show(b[k].answer), show(a[k].question),
                         show(b[k].question));
            }
        }
        if (encodeAnswerList(a) != encodeAnswerList(b)) {
            return QStringLiteral("list %1 is written differently").arg(i + 1);
        }
    }
    return {};
}

}  // namespace FuzzEntries
