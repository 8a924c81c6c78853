// Every input kept under tests/fuzz/<entry>/ (the seeds of the fuzzers and each
// input that once made one fail) goes through the entry the fuzzer calls.
#include <QDir>
#include <QFile>
#include <QTest>

#include "FuzzEntries.h"

class TestFuzzCorpus : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void everyEntryHasInputs();
    void input_data();
    void input();
};

namespace {

QDir corpus() {
    return QDir(QStringLiteral(BREVANE_FUZZ_CORPUS));
}

QStringList inputsOf(const QString& entry) {
    return QDir(corpus().filePath(entry)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace

void TestFuzzCorpus::initTestCase() {
    FuzzEntries::silenceDiagnostics();
}

// Each folder names an entry, and each entry has a folder of inputs.
void TestFuzzCorpus::everyEntryHasInputs() {
    for (const FuzzEntries::Entry& entry : FuzzEntries::all()) {
        QVERIFY2(!inputsOf(QLatin1String(entry.name)).isEmpty(), entry.name);
    }
    for (const QString& folder : corpus().entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QVERIFY2(FuzzEntries::find(folder), qPrintable(folder));
    }
}

void TestFuzzCorpus::input_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("path");
    for (const FuzzEntries::Entry& entry : FuzzEntries::all()) {
        const QString name = QLatin1String(entry.name);
        for (const QString& file : inputsOf(name)) {
            const QString row = name + QLatin1Char('/') + file;
            QTest::newRow(qPrintable(row)) << name << corpus().filePath(row);
        }
    }
}

void TestFuzzCorpus::input() {
    QFETCH(QString, entry);
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const QByteArray data = file.readAll();
    const QString fault = FuzzEntries::find(entry)->run(data);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QTEST_GUILESS_MAIN(TestFuzzCorpus)
#include "tst_corpus.moc"
