#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <span>

// The readers of outside data, each driven by arbitrary bytes. The libFuzzer
// programs (built with BREVANE_FUZZ) and the corpus test under tests/fuzz call the
// same entries, so every input ever kept in the corpus is checked again on each
// test run, without clang.
//
// An entry returns "" when every check held and a plain description of the first
// one that failed otherwise. A crash or a sanitizer report is a failure too.
namespace FuzzEntries {

struct Entry {
    const char* name;  // also the corpus folder, tests/fuzz/<name>
    QString (*run)(QByteArrayView data);
};

// Every entry, in a fixed order.
std::span<const Entry> all();
// The entry of that name, or nothing.
const Entry* find(const QString& name);

// Keeps the console quiet: the readers write a diagnostic line for much of what
// a fuzzer feeds them. Fatal messages still end the program.
void silenceDiagnostics();

// A folder of this process's own, made the HOME on first use so that the
// settings file and every file an entry writes stay out of the user's; removed
// when the process ends.
const QString& sandbox();

// The entries; see their files for what each checks.
QString csvReader(QByteArrayView data);
QString personnelImport(QByteArrayView data);
QString questionnaireImport(QByteArrayView data);
QString criteriaImport(QByteArrayView data);
QString answerList(QByteArrayView data);
QString passwordCheck(QByteArrayView data);

}  // namespace FuzzEntries
