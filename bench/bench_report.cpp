// The per-soldier PDF report: its time grows with its content, not with the square
// of it. A report of the 42 questions is the yardstick (there is no sqlite3 shell
// equivalent of laying out a PDF); the others are the pathological cases: thousands
// of answers, and a name of a million characters (printed cut at
// ReportPdf::kMaxCellCharacters). Each figure is in milliseconds; the counter
// "time_per_answer" shows the time per answer staying flat as answers grow.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QLoggingCategory>

#include "AppFonts.h"
#include "ReportPdf.h"
#include "SqliteEngine.h"

namespace {

SoldierReport reportWith(int answers, qsizetype nameLength) {
    SoldierReport report;
    report.soldier.army_no = QStringLiteral("JC-123456K");
    report.soldier.rank = QStringLiteral("NK");
    report.soldier.name =
        nameLength > 0 ? QString(nameLength, QLatin1Char('N')) : QStringLiteral("RAM SINGH");
    report.soldier.bn = QStringLiteral("5 RAJ RIF");
    report.soldier.ExamStatus = QStringLiteral("1");
    report.soldier.score = QStringLiteral("61");
    report.made = QDateTime(QDate(2025, 3, 5), QTime(14, 7));
    for (int i = 0; i < answers; ++i) {
        QString question =
            QStringLiteral("Question %1: kya aap pichhle hafte theek se so paaye?").arg(i + 1);
        if (i % 5 == 0) {
            question = question.repeated(3);  // some run over several lines
        }
        report.answers.append({question, QStringLiteral("Kabhi kabhi"), QString::number(i % 4)});
    }
    report.reviewed = true;
    for (int i = 0; i < 6; ++i) {
        report.ratings.append({QStringLiteral("Rating %1").arg(i + 1), QStringLiteral("7")});
    }
    return report;
}

void BM_report(benchmark::State& state) {
    const int answers = int(state.range(0));
    const SoldierReport report = reportWith(answers, qsizetype(state.range(1)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReportPdf::render(report).size());
    }
    // Seconds per answer (shown with a unit prefix: 150u is 150 microseconds).
    state.counters["time_per_answer"] =
        benchmark::Counter(double(answers), benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
}

}  // namespace

// answers, name length (0: an ordinary name)
BENCHMARK(BM_report)
    ->Args({42, 0})
    ->Args({500, 0})
    ->Args({1000, 0})
    ->Args({2000, 0})
    ->Args({4000, 0})
    ->Args({42, 1000000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    prepareSqliteEngine();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("brevane.*=false\nqt.qpa.*=false"));
    loadAppFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
