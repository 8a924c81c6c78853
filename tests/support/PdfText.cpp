/*
 * Gets text and facts out of a PDF by running the poppler tools through one helper, run(). A tool
 * that is not found gives nullopt, while one that is found but fails gives an empty string, so
 * callers can tell the two apart.
 */
#include "PdfText.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

std::optional<QString> run(const QString& program, const QStringList& args) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    QProcess process;
    process.start(path, args);
    // A failed start, a run over 60 seconds and a non-zero exit code all end here.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of the file in content order, each page ended by a form feed.
std::optional<QString> rawText(const QString& path) {
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"),
                                             QStringLiteral("UTF-8"), path, QStringLiteral("-")});
}

}  // namespace

std::optional<QString> pdfText(const QString& path) {
    const auto text = rawText(path);
    if (!text) {
        return std::nullopt;
    }
    // Form feeds count as white space, so page ends become blanks too.
    return text->simplified();
}

std::optional<QStringList> pdfPages(const QString& path) {
    const auto text = rawText(path);
    if (!text) {
        return std::nullopt;
    }
    // pdftotext ends every page with a form feed.
    QStringList pages = text->split(QLatin1Char('\f'));
    // "a\fb\f" splits into "a", "b" and an empty rest, which is no page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    for (QString& page : pages) {
        page = page.simplified();
    }
    return pages;
}

std::optional<QString> pdfInfo(const QString& path) {
    return run(QStringLiteral("pdfinfo"), {path});
}

std::optional<QString> pdfFonts(const QString& path) {
    return run(QStringLiteral("pdffonts"), {path});
}
