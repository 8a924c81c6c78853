#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <memory>

#include "ExportFiles.h"
#include "SoldierReport.h"

class CommonProvider;
class QPaintDevice;
class QTextDocument;

// The per-soldier report as an A4 PDF in the program's fonts: particulars, date,
// every answer with its option and weight, score and category, the subscales,
// loans, SIM cards and suggestion, and the senior JCO review. Needs a
// QGuiApplication and loadAppFonts().
namespace ReportPdf {

// Longest text of one cell in the report; a longer one is cut there and ends
// with "…" (the stored data keeps it whole).
inline constexpr qsizetype kMaxCellCharacters = 2000;
// `text` as the report prints it: cut after kMaxCellCharacters characters.
QString printedCell(const QString& text);

// The report's text, laid out; every stored text goes in as plain text.
void compose(QTextDocument& document, const SoldierReport& report);

// The report laid out on pages of `page` (device units of `device`) as render()
// prints it: no table row is cut by a page break unless it is taller than half a
// page, and no heading at a page's foot. Its time grows with the report's length,
// not with its square. `compact` is the tighter spacing render() takes when it spares
// a last page that would hold only a few lines.
std::unique_ptr<QTextDocument> layOut(const SoldierReport& report, QPaintDevice* device,
                                      const QSizeF& page, bool compact = false);

// The PDF file's bytes.
QByteArray render(const SoldierReport& report);

// Reads the soldier's report from the database and writes it as a new file
// <army no>-BREVANE-REPORT.pdf in `folder`, never replacing one ("-2", "-3", ...
// before ".pdf" when the name is taken), and records it in the audit log (no file
// stays when it cannot be recorded). On failure `error` says why.
ExportFiles::Written write(CommonProvider& provider, const UsersModal& soldier,
                           const QString& folder);

}  // namespace ReportPdf
