#include "UsersTableGenerator.h"

#include <SQLiteCpp/Statement.h>
#include <QRandomGenerator>

#include "CommonProvider.h"
#include "Schema.h"

namespace {

const QStringList kRanks{"Sep", "L/Nk", "Nk", "Hav", "Nb Sub", "Sub", "Sub Maj", "Rfn"};
const QStringList kMarital{"MARRIED", "SEPARATED", "DIVORCED", "UNMARRIED"};
const QStringList kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const QStringList kCounts{"", "0", "1", "2", "3", "More Than 3"};

}  // namespace

bool generateUsers(CommonProvider& provider, int count, int examinedPercent, quint32 seed) {
    QRandomGenerator random(seed);
    const QList<QuestionsModal>& questions = provider.fixedQuestions;
    const QStringList& columns = Schema::columns(Schema::Users);
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        marks << QStringLiteral("?");
    }
    const std::string sql =
        QStringLiteral("INSERT INTO Users (%1) VALUES (%2)")
            .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
            .toStdString();

    return provider.inTransaction([&] {
        SQLite::Statement insert(*provider.database, sql);
        for (int n = 0; n < count; ++n) {
            QHash<QString, QString> row;
            const int bn = static_cast<int>(random.bounded(10));
            row["rank"] = kRanks[random.bounded(kRanks.size())];
            row["name"] = QStringLiteral("Soldier %1").arg(n + 1);
            row["coy_sqn_bty"] = QStringLiteral("%1 COY").arg(QChar('A' + random.bounded(4)));
            row["bn"] = QStringLiteral("%1 BN").arg(bn + 1);
            row["service"] = QString::number(random.bounded(1, 31));
            row["dt_of_indn"] = QStringLiteral("%1 %2 %3")
                                    .arg(random.bounded(1, 29), 2, 10, QLatin1Char('0'))
                                    .arg(kMonths[random.bounded(12)])
                                    .arg(random.bounded(1994, 2024));
            row["med_cat"] =
                random.bounded(5) == 0 ? QStringLiteral("MED CAT") : QStringLiteral("SHAPE 1");
            row["leave"] = QString::number(random.bounded(60));
            row["marital_staus"] = kMarital[random.bounded(kMarital.size())];
            row["army_no"] = QString::number(15000000 + n);

            if (static_cast<int>(random.bounded(100)) < examinedPercent) {
                QList<Questiondata> answers;
                int score = 0;
                for (const QuestionsModal& q : questions) {
                    const int weight = static_cast<int>(random.bounded(4));
                    score += weight;
                    answers.append(
                        {q.id.value_or(answers.size() + 1), q.question, QString::number(weight)});
                }
                row["score"] = QString::number(score);
                row["ExamStatus"] = QStringLiteral("1");
                row["answerlist"] = encodeAnswerList(answers);
                row["suggestion"] = QStringLiteral("Sab theek hai");
                row["loancount"] = kCounts[random.bounded(kCounts.size())];
                row["loanstatus"] = QStringLiteral("ghar ke liye");
                row["simcount"] = kCounts[random.bounded(1, kCounts.size())];
                row["simcardstatus"] = QStringLiteral("ghar se baat");
            } else if (random.bounded(3) != 0) {  // on the roster, not yet examined
                row["ExamStatus"] = QStringLiteral("0");
            } else {  // left midway
                row["ExamStatus"] = QStringLiteral("2");
                row["score"] = QStringLiteral("0");
            }
            if (random.bounded(2) == 0) {
                row["isjcoreview"] = QStringLiteral("1");
                row["jcoreview"] = QString::number(random.bounded(6, 61) * 0.833, 'f', 2);
                row["jcoanswervalue"] = QStringLiteral("7,7,7,7,7,7");
            }

            insert.reset();
            for (qsizetype i = 0; i < columns.size(); ++i) {
                const auto it = row.constFind(columns[i]);
                if (it == row.cend()) {
                    insert.bind(static_cast<int>(i) + 1);
                } else {
                    insert.bind(static_cast<int>(i) + 1, it->toStdString());
                }
            }
            insert.exec();
        }
        SQLite::Statement battalion(*provider.database,
                                    "INSERT INTO Bataliyan (bnname, postedstr) VALUES (?, ?)");
        for (int bn = 1; bn <= 10; ++bn) {
            battalion.reset();
            battalion.bind(1, QStringLiteral("%1 BN").arg(bn).toStdString());
            battalion.bind(2, std::to_string(count / 10));
            battalion.exec();
        }
        return true;
    });
}
