#pragma once

#include <QByteArray>
#include <QString>

#include "ExportFiles.h"
#include "SoldierReport.h"

class CommonProvider;
class QTextDocument;

// The per-soldier report as an A4 PDF in the program's fonts: particulars, date,
// every answer with its option and weight, score and category, the subscales,
// loans, SIM cards and suggestion, and the senior JCO review. Needs a
// QGuiApplication and loadAppFonts().
namespace ReportPdf {

// The report's text, laid out; every stored text goes in as plain text.
void compose(QTextDocument& document, const SoldierReport& report);

// The PDF file's bytes.
QByteArray render(const SoldierReport& report);

// Reads the soldier's report from the database and writes it as a new file
// <army no>-BREVANE-REPORT.pdf in `folder`, never replacing one ("-2", "-3", ...
// before ".pdf" when the name is taken), and records it in the audit log (no file
// stays when it cannot be recorded). On failure `error` says why.
ExportFiles::Written write(CommonProvider& provider, const UsersModal& soldier,
                           const QString& folder);

}  // namespace ReportPdf
