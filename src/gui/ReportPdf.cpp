#include "ReportPdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "AppFonts.h"
#include "CommonProvider.h"
#include "PersonnelCsv.h"

namespace ReportPdf {

namespace {

const QColor kDarkBlue(0x00, 0x3E, 0x69);
const QColor kLightBlue(0x26, 0x8C, 0xCA);
const QColor kGrey(0xB1, 0xB1, 0xB1);
const QColor kLabelShade(0xE9, 0xF2, 0xF9);
const QColor kText(0x1A, 0x1A, 0x1A);

constexpr int kResolution = 300;  // dots per inch of the PDF's coordinates
constexpr qreal kMarginMm = 15;
constexpr qreal kFooterPt = 22;  // room under the text of each page

QString orNone(const QString& text) {
    return text.trimmed().isEmpty() ? Subscales::None : text;
}

QTextCharFormat textFormat(const QFont& base, qreal points, const QColor& colour) {
    QFont font = base;
    font.setPointSizeF(points);
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(colour);
    return format;
}

// Builds the document with a cursor: texts are inserted as plain text, so nothing a
// soldier or an operator typed can become markup.
class Composer {
  public:
    explicit Composer(QTextDocument& document) : m_cursor(&document) {
        m_body = textFormat(AppFonts::nunitoSans(), 9.5, kText);
        m_label = textFormat(AppFonts::roboto(QFont::Medium), 9, kDarkBlue);
        m_heading = textFormat(AppFonts::roboto(QFont::Bold), 12.5, kDarkBlue);
        m_headerCell = textFormat(AppFonts::roboto(QFont::Bold), 9, Qt::white);
        m_note = textFormat(AppFonts::nunitoSans(), 8, QColor(0x55, 0x55, 0x55));
    }

    void banner(const QString& title, const QString& subtitle) {
        QTextTable* table = m_cursor.insertTable(1, 1, tableFormat({100}));
        QTextTableCell cell = table->cellAt(0, 0);
        QTextTableCellFormat shade;
        shade.setBackground(kDarkBlue);
        shade.setPadding(10);
        cell.setFormat(shade);
        QTextCursor inside = cell.firstCursorPosition();
        inside.insertText(title, textFormat(AppFonts::roboto(QFont::Bold), 18, Qt::white));
        QTextBlockFormat next;
        next.setTopMargin(2);
        inside.insertBlock(next);
        inside.insertText(subtitle, textFormat(AppFonts::nunitoSans(QFont::DemiBold), 11,
                                               QColor(0xD6, 0xEA, 0xF8)));
        leave(table);
    }

    void heading(const QString& text) {
        QTextBlockFormat block;
        block.setTopMargin(14);
        block.setBottomMargin(5);
        m_cursor.insertBlock(block);
        m_cursor.insertText(text, m_heading);
    }

    void note(const QString& text) {
        QTextBlockFormat block;
        block.setTopMargin(3);
        m_cursor.insertBlock(block);
        m_cursor.insertText(text, m_note);
    }

    // Rows of a caption beside its value.
    void pairs(const QList<std::pair<QString, QString>>& rows, int captionPercent = 34) {
        startTable();
        QTextTable* table =
            m_cursor.insertTable(int(rows.size()), 2, tableFormat({captionPercent, 0}));
        for (int r = 0; r < rows.size(); ++r) {
            put(table, r, 0, rows[r].first, m_label, kLabelShade);
            put(table, r, 1, orNone(rows[r].second), m_body);
        }
        leave(table);
    }

    // A table under a dark blue header row, repeated on every page it runs over.
    void grid(const QStringList& headers, const QList<QStringList>& rows,
              const QList<int>& percents) {
        startTable();
        QTextTableFormat format = tableFormat(percents);
        format.setHeaderRowCount(1);
        QTextTable* table = m_cursor.insertTable(int(rows.size()) + 1, int(headers.size()), format);
        for (int c = 0; c < headers.size(); ++c) {
            put(table, 0, c, headers[c], m_headerCell, kDarkBlue);
        }
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < headers.size(); ++c) {
                put(table, r + 1, c, orNone(rows[r].value(c)), c == 0 ? m_label : m_body,
                    c == 0 ? kLabelShade : QColor());
            }
        }
        leave(table);
    }

  private:
    QTextTableFormat tableFormat(const QList<int>& percents) const {
        QTextTableFormat format;
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setBorder(0.6);
        format.setBorderBrush(kGrey);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderCollapse(true);
        format.setCellSpacing(0);
        format.setCellPadding(4);
        QList<QTextLength> widths;
        for (const int percent : percents) {
            widths << (percent > 0 ? QTextLength(QTextLength::PercentageLength, percent)
                                   : QTextLength(QTextLength::VariableLength, 0));
        }
        format.setColumnWidthConstraints(widths);
        return format;
    }

    void startTable() {
        QTextBlockFormat block;
        block.setTopMargin(0);
        m_cursor.insertBlock(block);
    }

    void put(QTextTable* table, int row, int column, const QString& text,
             const QTextCharFormat& format, const QColor& background = QColor()) {
        QTextTableCell cell = table->cellAt(row, column);
        if (background.isValid()) {
            QTextTableCellFormat shade = cell.format().toTableCellFormat();
            shade.setBackground(background);
            cell.setFormat(shade);
        }
        cell.firstCursorPosition().insertText(text, format);
    }

    // Goes on after the table (a document always has a block after a table).
    void leave(QTextTable*) { m_cursor.movePosition(QTextCursor::End); }

    QTextCursor m_cursor;
    QTextCharFormat m_body;
    QTextCharFormat m_label;
    QTextCharFormat m_heading;
    QTextCharFormat m_headerCell;
    QTextCharFormat m_note;
};

QString dateText(const QDateTime& when) {
    return QLocale(QLocale::English, QLocale::UnitedKingdom)
        .toString(when, QStringLiteral("dd MMM yyyy, hh:mm"));
}

}  // namespace

void compose(QTextDocument& document, const SoldierReport& report) {
    const UsersModal& s = report.soldier;
    document.setDefaultFont(textFormat(AppFonts::nunitoSans(), 9.5, kText).font());
    document.setDocumentMargin(0);
    Composer c(document);

    c.banner(QStringLiteral("BREVANE SUPPORT SYSTEM"), QStringLiteral("INDIVIDUAL REPORT"));

    c.heading(QStringLiteral("PARTICULARS"));
    c.pairs({{QStringLiteral("ARMY NO"), s.army_no},
             {QStringLiteral("RANK"), s.rank},
             {QStringLiteral("NAME"), s.name},
             {QStringLiteral("COY/SQN/BTY"), s.coy_sqn_bty},
             {QStringLiteral("BN"), s.bn},
             {QStringLiteral("SERVICE"), s.service},
             {QStringLiteral("DATE OF INDN"), s.dt_of_indn},
             {QStringLiteral("MED CAT"), s.med_cat},
             {QStringLiteral("LEAVE AVAILED THIS YEAR(AL/CL)"), s.leave},
             {QStringLiteral("MARITAL STATUS"), s.marital_staus},
             {QStringLiteral("EXAMINATION"), PersonnelCsv::statusWords(s.ExamStatus)},
             {QStringLiteral("REPORT DATE"), dateText(report.made)}});

    c.heading(QStringLiteral("RESULT"));
    c.pairs(
        {{QStringLiteral("SCORE"), s.score}, {QStringLiteral("CATEGORY"), report.selfEvaluation}});

    c.heading(QStringLiteral("SUBSCALES"));
    QList<QStringList> scales;
    for (const Subscales::Scale scale : Subscales::kScales) {
        if (report.subscales) {
            const Subscales::Value& value = (*report.subscales)[scale];
            scales << QStringList{Subscales::name(scale), QString::number(value.sum), value.band};
        } else {
            scales << QStringList{Subscales::name(scale)};
        }
    }
    c.grid({QStringLiteral("SUBSCALE"), QStringLiteral("SCORE"), QStringLiteral("BAND")}, scales,
           {34, 22, 0});
    if (!report.subscales) {
        c.note(
            QStringLiteral("Subscales are worked out only for a completed examination in "
                           "which all 42 questions of the standard questionnaire were "
                           "answered."));
    }

    c.heading(QStringLiteral("QUESTIONS AND ANSWERS"));
    if (report.answers.isEmpty()) {
        c.note(QStringLiteral("NO ANSWERS STORED"));
    } else {
        QList<QStringList> rows;
        rows.reserve(report.answers.size());
        for (int i = 0; i < report.answers.size(); ++i) {
            const ReportAnswer& a = report.answers[i];
            rows << QStringList{QString::number(i + 1), a.question, a.label, a.weight};
        }
        c.grid({QStringLiteral("NO."), QStringLiteral("QUESTION"), QStringLiteral("ANSWER"),
                QStringLiteral("WEIGHT")},
               rows, {7, 50, 0, 10});
    }

    c.heading(QStringLiteral("LOANS, SIM CARDS AND SUGGESTION"));
    c.pairs({{QStringLiteral("LOANS PENDING"), s.loancount},
             {QStringLiteral("ABOUT THE LOANS"), s.loanstatus},
             {QStringLiteral("SIM CARDS"), s.simcount},
             {QStringLiteral("PURPOSE OF THE SIM CARDS"), s.simcardstatus},
             {QStringLiteral("SUGGESTION"), s.suggestion}});

    c.heading(QStringLiteral("SENIOR JCO REVIEW"));
    if (!report.reviewed) {
        c.note(QStringLiteral("NOT REVIEWED YET"));
        return;
    }
    if (report.ratings.isEmpty()) {
        c.note(QStringLiteral("THE RATINGS ARE NOT STORED"));
    } else {
        QList<QStringList> rows;
        for (int i = 0; i < report.ratings.size(); ++i) {
            rows << QStringList{QString::number(i + 1), report.ratings[i].question,
                                report.ratings[i].rating};
        }
        c.grid({QStringLiteral("NO."), QStringLiteral("QUESTION"), QStringLiteral("RATING")}, rows,
               {7, 0, 12});
    }
    c.pairs({{QStringLiteral("REVIEW SCORE"),
              s.jcoreview == QLatin1String("-1") ? QString() : s.jcoreview},
             {QStringLiteral("BAND"), s.jcoCategory}});
}

QByteArray render(const SoldierReport& report) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                         QPageLayout::Millimeter));
        writer.setCreator(QStringLiteral("Brevane Support System"));
        writer.setTitle(QStringLiteral("BREVANE REPORT ") + report.soldier.army_no);

        QTextDocument document;
        document.documentLayout()->setPaintDevice(&writer);
        compose(document, report);

        const qreal footer = kFooterPt * kResolution / 72.0;
        const QSizeF body(writer.width(), writer.height() - footer);
        document.setPageSize(body);
        const int pages = document.pageCount();

        QPainter painter(&writer);
        QFont footerFont = AppFonts::roboto();
        footerFont.setPointSizeF(7.5);
        const QString who = report.soldier.army_no + QStringLiteral("  ") + report.soldier.rank +
                            QLatin1Char(' ') + report.soldier.name;
        for (int page = 0; page < pages; ++page) {
            if (page > 0) {
                writer.newPage();
            }
            painter.save();
            painter.translate(0, -page * body.height());
            document.drawContents(&painter, QRectF(QPointF(0, page * body.height()), body));
            painter.restore();

            const QRectF strip(0, body.height() + footer * 0.35, body.width(), footer * 0.65);
            painter.setPen(QPen(kLightBlue, 2));
            painter.drawLine(strip.topLeft(), strip.topRight());
            painter.setPen(kDarkBlue);
            painter.setFont(footerFont);
            painter.drawText(strip, Qt::AlignLeft | Qt::AlignBottom,
                             QStringLiteral("BREVANE SUPPORT SYSTEM   ") + who);
            painter.drawText(strip, Qt::AlignRight | Qt::AlignBottom,
                             QStringLiteral("PAGE %1 OF %2").arg(page + 1).arg(pages));
        }
        painter.end();
    }
    buffer.close();
    return bytes;
}

ExportFiles::Written write(CommonProvider& provider, const UsersModal& soldier,
                           const QString& folder) {
    const auto report = provider.soldierreport(soldier);
    if (!report) {
        ExportFiles::Written failed;
        failed.error = provider.lastError();
        return failed;
    }
    return ExportFiles::writeNew(folder, Report::fileStem(soldier.army_no), Report::FileEnding,
                                 render(*report));
}

}  // namespace ReportPdf
