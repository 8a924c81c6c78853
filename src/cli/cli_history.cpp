// Screening history: who is due, and one soldier's examinations and reviews.
#include <QDate>
#include <QTimeZone>

#include "Cli.h"
#include "CommonProvider.h"
#include "History.h"
#include "PlainErrors.h"

namespace {

// Shared by the option definitions and the lookups in both commands, so that the two spellings
// cannot drift apart.
const QString kBn = QStringLiteral("bn");
const QString kMonths = QStringLiteral("months");

// Joins the sum and the band with a space, so a sum of 12 in band X reads "12 X"; without a result
// the text is Subscales::None.
QString subscaleText(const std::optional<Subscales::Result>& result, Subscales::Scale scale) {
    if (!result) {
        return Subscales::None;
    }
    const Subscales::Value& value = (*result)[scale];
    return QStringLiteral("%1 %2").arg(value.sum).arg(value.band);
}

}  // namespace

Command dueCommand() {
    Command c;
    c.name = QStringLiteral("due");
    c.summary = QStringLiteral(
        "Print the soldiers due for screening: never examined, examined at an unknown moment, "
        "or last examined N or more whole months ago (default 6); tab-separated after a header "
        "line: army_no, bn, name, last examined (NEVER, UNKNOWN or yyyy-mm-dd, in UTC), months "
        "since.");
    c.options = {
        QCommandLineOption(kBn, QStringLiteral("only the soldiers of this battalion (exact)"),
                           QStringLiteral("NAME")),
        QCommandLineOption(kMonths,
                           QStringLiteral("months after which a soldier is due again (default 6)"),
                           QStringLiteral("N")),
    };
    c.run = [](const QCommandLineParser& parser, CliIO& io) {
        int months = History::DefaultDueMonths;
        if (parser.isSet(kMonths)) {
            bool number = false;
            months = parser.value(kMonths).toInt(&number);
            // toInt returns 0 for text such as "six" or a number too large for int, so the flag is
            // what tells bad input from a real 0, which is allowed. The check comes before the
            // database is opened, so a mistyped option costs nothing.
            if (!number || months < 0) {
                io.err << "brevane-cli due: --months needs a whole number of months, 0 or more"
                       << Qt::endl;
                return static_cast<int>(ExitUsage);
            }
        }
        CommonProvider provider;
        if (!openDatabase(parser, provider, io)) {
            return static_cast<int>(ExitFailed);
        }
        // Without --bn the optional stays empty, which is not the same as --bn with an empty name:
        // that one is passed on as an empty string.
        const std::optional<QString> bn =
            parser.isSet(kBn) ? std::optional(parser.value(kBn)) : std::nullopt;
        // The day is taken in UTC like the printed dates; a local day could differ by one around
        // midnight and shift the count of whole months.
        const QDate today = QDateTime::currentDateTimeUtc().date();
        io.out << "army_no\tbn\tname\tlast_examined\tmonths_since\n";
        try {
            // Rows are written from inside the callback as soldiers are found, so a failure part
            // way can follow rows that are already in the output.
            History::forEachDue(
                *provider.database, bn, months, today, [&](const History::DueSoldier& s) {
                    io.out << tsvField(s.armyNo) << '\t' << tsvField(s.bn) << '\t'
                           << tsvField(s.name) << '\t' << History::lastExamLabel(s.state) << '\t';
                    // Just a dated examination has a month count. For the others the last cell
                    // stays empty, but the tab before it is already written, so the row keeps its
                    // five columns.
                    if (s.state.last == History::LastExam::Dated) {
                        io.out << s.state.monthsSince;
                    }
                    io.out << '\n';
                });
        } catch (const std::exception& e) {
            // Pushes out the rows written before the failure ahead of the error report.
            io.out.flush();
            return failWith(
                io, QStringLiteral("cannot read the soldiers: %1").arg(PlainErrors::reason(e)));
        }
        io.out.flush();
        return static_cast<int>(ExitOk);
    };
    return c;
}

Command historyCommand() {
    Command c;
    c.name = QStringLiteral("history");
    c.synopsis = QStringLiteral("ARMY_NO");
    c.positionalArgs = 1;
    // The run function reads --bn without testing isSet, so it relies on this entry being enforced
    // before it is called.
    c.required = {kBn};
    c.summary = QStringLiteral(
        "Print one soldier's completed examinations and senior JCO reviews, newest first "
        "(moments in UTC; BEFORE HISTORY for those kept before history was), tab-separated after "
        "a header line: kind, moment, score, category or band, the three subscales, ratings.");
    c.options = {QCommandLineOption(kBn, QStringLiteral("the soldier's battalion (exact)"),
                                    QStringLiteral("NAME"))};
    c.run = [](const QCommandLineParser& parser, CliIO& io) {
        CommonProvider provider;
        if (!openDatabase(parser, provider, io)) {
            return static_cast<int>(ExitFailed);
        }
        // constFirst needs a list that is not empty; positionalArgs above is what declares that
        // one argument is there.
        const QString armyNo = parser.positionalArguments().constFirst();
        const QString bn = parser.value(kBn);
        if (!provider.findsoldier(armyNo, bn)) {
            return failWith(io, provider.lastError());
        }
        // The battalion comes first here, while findsoldier takes the army number first. Both are
        // strings, so swapped arguments would still compile.
        const auto history = provider.historyof(bn, armyNo);
        if (!history) {
            return failWith(
                io, QStringLiteral("cannot read the history: %1").arg(provider.lastError()));
        }
        // Examinations and reviews in one list, newest first; entries kept before
        // history was ("" moments) last, examinations before reviews.
        struct Line {
            // The sort key, kept apart from the fields because the cell shown may hold the label
            // from when instead, if the moment is empty.
            QString moment;
            QStringList fields;
        };
        QList<Line> lines;
        for (const History::LabelledExam& e : history->exams) {
            // The eight fields follow the header line printed below. An examination leaves the
            // ratings cell empty, and a review leaves the three subscale cells empty, so both
            // kinds share the same columns.
            lines.append(
                {e.moment,
                 {QStringLiteral("examination"), e.moment.isEmpty() ? e.when : e.moment, e.score,
                  e.category, subscaleText(e.subscales, Subscales::Scale::Depression),
                  subscaleText(e.subscales, Subscales::Scale::Anxiety),
                  subscaleText(e.subscales, Subscales::Scale::Stress), QString()}});
        }
        for (const History::LabelledReview& r : history->reviews) {
            lines.append({r.moment,
                          {QStringLiteral("review"), r.moment.isEmpty() ? r.when : r.moment,
                           r.score, r.band, QString(), QString(), QString(), r.ratings}});
        }
        // Moments are compared as text, so newest first holds as long as their text sorts as time
        // does. With "2024-03-01", "" and "2024-05-01" the order becomes May, March, then the
        // empty one, since an empty string is smaller than any other. Examinations were appended
        // first and the sort is stable, so they stay ahead of reviews with an equal moment.
        std::stable_sort(lines.begin(), lines.end(),
                         [](const Line& a, const Line& b) { return a.moment > b.moment; });
        io.out << "kind\tmoment\tscore\tcategory\tdepression\tanxiety\tstress\tratings\n";
        for (const Line& line : std::as_const(lines)) {
            QStringList fields;
            // Each field passes through tsvField before the join, so that the function does not
            // meet the tabs that separate the columns.
            for (const QString& f : line.fields) {
                fields << tsvField(f);
            }
            io.out << fields.join(QLatin1Char('\t')) << '\n';
        }
        io.out.flush();
        return static_cast<int>(ExitOk);
    };
    return c;
}
