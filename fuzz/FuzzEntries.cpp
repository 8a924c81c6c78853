/*
 * Pairs each entry's name with its function in a fixed table and finds entries there by exact,
 * case-sensitive name. It also prepares the process they run in: a temporary home folder, made on
 * the first call of sandbox(), and a message handler that prints only fatal messages.
 */
#include "FuzzEntries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>
#include <array>
#include <cstdio>

namespace FuzzEntries {

namespace {

constexpr std::array<Entry, 6> kEntries{{
    {"csv", &csvReader},
    {"personnel_import", &personnelImport},
    {"questionnaire_import", &questionnaireImport},
    {"criteria_import", &criteriaImport},
    {"answerlist", &answerList},
    {"password", &passwordCheck},
}};

void dropAllButFatal(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Qt itself ends the program once this returns from a fatal message.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    }
}

}  // namespace

std::span<const Entry> all() {
    return kEntries;
}

const Entry* find(const QString& name) {
    for (const Entry& entry : kEntries) {
        if (name == QLatin1String(entry.name)) {
            return &entry;
        }
    }
    return nullptr;
}

const QString& sandbox() {
    static const QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/brevane-fuzz-XXXXXX"));
    static const QString path = [] {
        if (!dir.isValid()) {
            qFatal("cannot make a temporary folder: %s", qUtf8Printable(dir.errorString()));
        }
        qputenv("HOME", QFile::encodeName(dir.path()));
        // Where set, these take precedence over HOME and would lead settings and data files out of
        // the sandbox.
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        return dir.path();
    }();
    return path;
}

void silenceDiagnostics() {
    qInstallMessageHandler(&dropAllButFatal);
}

}  // namespace FuzzEntries
