#include "ReportPdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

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

// What a cell shows of a text too long to print whole.
const QString kCutMark = QStringLiteral("\u2026");

// A font for print. Any letter spacing keeps Qt from joining letters into ligatures
// ("fi"), whose glyphs PDF readers cannot copy or search as the letters they stand
// for; a tenth of a dot at 300 dots per inch is too little to see.
QFont printFont(const QFont& base, qreal points) {
    QFont font = base;
    font.setPointSizeF(points);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.1);
    return font;
}

QTextCharFormat textFormat(const QFont& base, qreal points, const QColor& colour) {
    const QFont font = printFont(base, points);
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(colour);
    return format;
}

// A table row that a page break must not cut: rows from it on start a new page.
// `table` counts the tables of the report in order, `row` the rows of its data.
using RowBreak = std::pair<int, int>;

// A piece of a table as laid out: the table's number, and which of its data rows
// the piece begins with.
struct Piece {
    QTextTable* table;
    int tableNumber;
    int firstRow;
    bool hasHeader;
    QTextBlock heading;  // the heading right above, if any
};

// What one table of the report holds, as the composer was given it.
struct TableData {
    QStringList headers;
    QList<QStringList> rows;
    QList<int> percents;
};

// Builds the document with a cursor: texts are inserted as plain text, so nothing a
// soldier or an operator typed can become markup.
class Composer {
  public:
    // `tables`, when given, receives what each table holds, by table number;
    // `compact` sets the tighter spacing.
    Composer(QTextDocument& document, const QSet<RowBreak>& breaks,
             QHash<int, TableData>* tables = nullptr, bool compact = false)
        : m_cursor(&document), m_breaks(breaks), m_tables_out(tables), m_compact(compact) {
        m_body = textFormat(AppFonts::nunitoSans(), 9.5, kText);
        m_label = textFormat(AppFonts::roboto(QFont::Medium), 9, kDarkBlue);
        m_heading = textFormat(AppFonts::roboto(QFont::Bold), 12.5, kDarkBlue);
        m_headerCell = textFormat(AppFonts::roboto(QFont::Bold), 9, Qt::white);
        m_note = textFormat(AppFonts::nunitoSans(), 8, QColor(0x55, 0x55, 0x55));
    }

    const QList<Piece>& pieces() const { return m_pieces; }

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
        leaveTable();
    }

    void heading(const QString& text) {
        QTextBlockFormat block;
        block.setTopMargin(m_compact ? 8 : 14);
        block.setBottomMargin(m_compact ? 3 : 5);
        m_cursor.insertBlock(block);
        m_cursor.insertText(text, m_heading);
        m_headingBlock = m_cursor.block();
    }

    void note(const QString& text) {
        if (m_headingBlock.isValid() && m_cursor.block() == m_headingBlock) {
            // Right under its heading the note goes into the heading's block, whose
            // lines a page break never parts: no heading stands alone at a page's foot.
            QTextBlockFormat format = m_cursor.blockFormat();
            format.setNonBreakableLines(true);
            m_cursor.setBlockFormat(format);
            m_cursor.insertText(QString(QChar::LineSeparator), m_note);
            m_cursor.insertText(text, m_note);
            m_headingBlock = QTextBlock();
            return;
        }
        QTextBlockFormat block;
        block.setTopMargin(3);
        m_cursor.insertBlock(block);
        m_cursor.insertText(text, m_note);
        m_headingBlock = QTextBlock();
    }

    // Rows of a caption beside its value.
    void pairs(const QList<std::pair<QString, QString>>& rows, int captionPercent = 34) {
        QList<QStringList> cells;
        for (const auto& [caption, value] : rows) {
            cells << QStringList{caption, value};
        }
        table({}, cells, {captionPercent, 0});
    }

    // A picture `width` wide (document units), kept whole on one page with the
    // heading above it.
    void picture(const QString& name, const QImage& image, qreal width) {
        const int number = m_tables++;
        if (m_breaks.contains({number, 0}) && m_headingBlock.isValid()) {
            QTextCursor at(m_headingBlock);
            QTextBlockFormat format = at.blockFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            at.setBlockFormat(format);
        }
        QTextTableFormat format = tableFormat({100});
        format.setBorder(0);
        format.setCellPadding(0);
        m_cursor.insertBlock(QTextBlockFormat());
        QTextTable* table = m_cursor.insertTable(1, 1, format);
        m_cursor.document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat shown;
        shown.setName(name);
        shown.setWidth(width);
        shown.setHeight(width * image.height() / image.width());
        table->cellAt(0, 0).firstCursorPosition().insertImage(shown);
        m_pieces.append({table, number, 0, false, m_headingBlock});
        leaveTable();
        m_headingBlock = QTextBlock();
    }

    // A table under a dark blue header row, which every piece of it repeats.
    void grid(const QStringList& headers, const QList<QStringList>& rows,
              const QList<int>& percents) {
        table(headers, rows, percents);
    }

    // Rows `from` to `to` of table `number` alone, as one piece at the top of the
    // document, the way a piece of it that begins a page is laid out.
    void window(int number, const TableData& data, int from, int to) {
        piece(number, data.headers, data.rows, data.percents, from, to, false, QTextBlock());
    }

  private:
    // The table in pieces, a new page before each piece but the first.
    void table(const QStringList& headers, const QList<QStringList>& rows,
               const QList<int>& percents) {
        const int number = m_tables++;
        if (m_tables_out) {
            m_tables_out->insert(number, {headers, rows, percents});
        }
        int from = 0;
        while (from < rows.size()) {
            int to = from + 1;
            while (to < rows.size() && !m_breaks.contains({number, to})) {
                ++to;
            }
            const bool newPage = m_breaks.contains({number, from});
            if (newPage && from == 0 && m_headingBlock.isValid()) {
                // The heading goes along with the table's first row.
                QTextCursor at(m_headingBlock);
                QTextBlockFormat format = at.blockFormat();
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                at.setBlockFormat(format);
            }
            m_cursor.insertBlock(QTextBlockFormat());
            piece(number, headers, rows, percents, from, to, newPage && from > 0,
                  from == 0 ? m_headingBlock : QTextBlock());
            from = to;
        }
        m_headingBlock = QTextBlock();
    }

    // Rows `from` to `to` as one table under the header row, at the cursor.
    void piece(int number, const QStringList& headers, const QList<QStringList>& rows,
               const QList<int>& percents, int from, int to, bool newPage,
               const QTextBlock& heading) {
        const int columns = int(percents.size());
        QTextTableFormat format = tableFormat(percents);
        if (newPage) {
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        }
        const int headerRows = headers.isEmpty() ? 0 : 1;
        format.setHeaderRowCount(headerRows);
        QTextTable* table = m_cursor.insertTable(to - from + headerRows, columns, format);
        for (int c = 0; c < headers.size(); ++c) {
            put(table, 0, c, headers[c], m_headerCell, kDarkBlue);
        }
        for (int r = from; r < to; ++r) {
            for (int c = 0; c < columns; ++c) {
                put(table, r - from + headerRows, c, printedCell(orNone(rows[r].value(c))),
                    c == 0 ? m_label : m_body, c == 0 ? kLabelShade : QColor());
            }
        }
        m_pieces.append({table, number, from, headerRows > 0, heading});
        leaveTable();
    }

    QTextTableFormat tableFormat(const QList<int>& percents) const {
        QTextTableFormat format;
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setBorder(0.6);
        format.setBorderBrush(kGrey);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderCollapse(true);
        format.setCellSpacing(0);
        format.setCellPadding(m_compact ? 3 : 4);
        QList<QTextLength> widths;
        for (const int percent : percents) {
            widths << (percent > 0 ? QTextLength(QTextLength::PercentageLength, percent)
                                   : QTextLength(QTextLength::VariableLength, 0));
        }
        format.setColumnWidthConstraints(widths);
        return format;
    }

    void put(QTextTable* table, int row, int column, const QString& text,
             const QTextCharFormat& format, const QColor& background = QColor()) {
        QTextTableCell cell = table->cellAt(row, column);
        // With collapsed borders each cell draws its own.
        QTextTableCellFormat look = cell.format().toTableCellFormat();
        look.setBorder(0.6);
        look.setBorderBrush(kGrey);
        look.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        if (background.isValid()) {
            look.setBackground(background);
        }
        cell.setFormat(look);
        cell.firstCursorPosition().insertText(text, format);
    }

    // Goes on after the table (a document always has a block after a table).
    void leaveTable() { m_cursor.movePosition(QTextCursor::End); }

    QTextCursor m_cursor;
    const QSet<RowBreak>& m_breaks;
    QHash<int, TableData>* m_tables_out;
    // Tighter spacing, for a report that would otherwise end with a nearly empty page.
    bool m_compact;
    QList<Piece> m_pieces;
    int m_tables = 0;
    QTextBlock m_headingBlock;
    QTextCharFormat m_body;
    QTextCharFormat m_label;
    QTextCharFormat m_heading;
    QTextCharFormat m_headerCell;
    QTextCharFormat m_note;
};

// The top and bottom of row `row` of `table` in the laid out document.
std::pair<qreal, qreal> rowExtent(QAbstractTextDocumentLayout* layout, QTextTable* table, int row) {
    qreal top = std::numeric_limits<qreal>::max();
    qreal bottom = 0;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
        top = std::min(top, layout->blockBoundingRect(cell.firstCursorPosition().block()).top());
        bottom =
            std::max(bottom, layout->blockBoundingRect(cell.lastCursorPosition().block()).bottom());
    }
    return {top, bottom};
}

// Where each data row of the tables lies in the laid out document, in document
// order; the top of a table's first row includes the heading that goes with it.
struct RowPlace {
    RowBreak row;  // table number, data row
    qreal top;
    qreal bottom;
    bool withHeading;  // the first data row of a table, kept with its heading
};

QList<RowPlace> rowPlaces(QTextDocument& document, const QList<Piece>& pieces) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    QList<RowPlace> places;
    for (const Piece& piece : pieces) {
        const int first = piece.hasHeader ? 1 : 0;
        for (int row = first; row < piece.table->rows(); ++row) {
            auto [top, bottom] = rowExtent(layout, piece.table, row);
            const bool withHeading = row == first && piece.heading.isValid();
            if (withHeading) {
                top = std::min(top, layout->blockBoundingRect(piece.heading).top());
            }
            places.append({RowBreak{piece.tableNumber, piece.firstRow + row - first}, top, bottom,
                           withHeading});
        }
    }
    return places;
}

// Whether a page break cuts a row from `top` to `bottom` in two. A row taller than
// half a page may be cut.
bool isCut(qreal top, qreal bottom, qreal pageHeight) {
    const auto page = [&](qreal y) { return std::floor(y / pageHeight); };
    return page(top) != page(bottom - 1) && bottom - top < pageHeight / 2;
}

// The first row of a table that a page break cuts in two (or that a page break
// parts from the heading above it); nothing when none is.
std::optional<RowPlace> firstCutRow(QTextDocument& document, const QList<Piece>& pieces,
                                    qreal pageHeight) {
    for (const RowPlace& place : rowPlaces(document, pieces)) {
        if (isCut(place.top, place.bottom, pageHeight)) {
            return place;
        }
    }
    return std::nullopt;
}

// The first paragraph outside the tables that a page break cuts in two (a heading at
// a page's foot: the page would carry it clipped, the next page whole); nothing when
// none is.
std::optional<int> firstCutBlock(QTextDocument& document, qreal pageHeight) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const auto page = [&](qreal y) { return int(std::floor(y / pageHeight)); };
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        const QTextBlock block = it.currentBlock();
        if (!block.isValid() || block.text().isEmpty()) {
            continue;
        }
        const QRectF box = layout->blockBoundingRect(block);
        if (page(box.top()) != page(box.bottom() - 1) && box.height() < pageHeight / 2) {
            return block.blockNumber();
        }
    }
    return std::nullopt;
}

// The score of every dated examination over time, oldest on the left: a line
// through the scores with each point's score above it and its date below the axis.
QImage scoreChart(const QList<History::LabelledExam>& exams) {
    QList<std::pair<QDate, qreal>> points;
    for (auto it = exams.crbegin(); it != exams.crend(); ++it) {
        const auto when = History::readMoment(it->moment);
        bool number = false;
        const qreal score = it->score.toDouble(&number);
        if (when && number) {
            points.append({when->date(), score});
        }
    }
    QImage image(1800, 520, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    if (points.size() < 2) {
        return image;
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont labels = [] {
        QFont f = AppFonts::roboto(QFont::Medium);
        f.setPixelSize(26);
        return f;
    }();
    painter.setFont(labels);
    const QRectF plot(110, 60, image.width() - 170, image.height() - 130);
    qreal top = 10;
    for (const auto& point : points) {
        top = std::max(top, point.second);
    }
    const qreal step = top <= 50 ? 10 : top <= 100 ? 20 : 50;
    top = std::ceil(top / step) * step;
    const auto y = [&](qreal score) { return plot.bottom() - score / top * plot.height(); };
    painter.setPen(QPen(kGrey, 2));
    for (qreal v = 0; v <= top + 0.01; v += step) {
        painter.drawLine(QPointF(plot.left(), y(v)), QPointF(plot.right(), y(v)));
        painter.setPen(kDarkBlue);
        painter.drawText(QRectF(0, y(v) - 20, plot.left() - 16, 40),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
        painter.setPen(QPen(kGrey, 2));
    }
    const qint64 first = points.constFirst().first.toJulianDay();
    const qint64 span = std::max<qint64>(1, points.constLast().first.toJulianDay() - first);
    const auto x = [&](const QDate& date) {
        return plot.left() + 30 + (date.toJulianDay() - first) * (plot.width() - 60) / span;
    };
    QPainterPath line;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QPointF at(x(points[i].first), y(points[i].second));
        i == 0 ? line.moveTo(at) : line.lineTo(at);
    }
    painter.setPen(QPen(kLightBlue, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(line);
    qreal lastLabelRight = -1e9;
    for (const auto& [date, score] : points) {
        const QPointF at(x(date), y(score));
        painter.setPen(QPen(Qt::white, 4));
        painter.setBrush(kDarkBlue);
        painter.drawEllipse(at, 13, 13);
        painter.setPen(kDarkBlue);
        painter.drawText(QRectF(at.x() - 80, at.y() - 58, 160, 36), Qt::AlignCenter,
                         QString::number(score));
        // Dates that would overlap the one before are left out.
        const QRectF dateBox(at.x() - 100, plot.bottom() + 16, 200, 40);
        if (dateBox.left() > lastLabelRight) {
            painter.drawText(dateBox, Qt::AlignCenter, date.toString(QStringLiteral("yyyy-MM-dd")));
            lastLabelRight = dateBox.right() - 40;
        }
    }
    painter.end();
    return image;
}

QString dateText(const QDateTime& when) {
    return QLocale(QLocale::English, QLocale::UnitedKingdom)
        .toString(when, QStringLiteral("dd MMM yyyy, hh:mm"));
}

}  // namespace

namespace {

void setUp(QTextDocument& document) {
    document.setDefaultFont(textFormat(AppFonts::nunitoSans(), 9.5, kText).font());
    document.setDocumentMargin(0);
}

QList<Piece> composeWith(QTextDocument& document, const SoldierReport& report,
                         const QSet<RowBreak>& breaks, QHash<int, TableData>* tables = nullptr,
                         bool compact = false) {
    const UsersModal& s = report.soldier;
    setUp(document);
    Composer c(document, breaks, tables, compact);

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

    c.heading(QStringLiteral("SCREENING HISTORY"));
    if (report.history.exams.isEmpty()) {
        c.note(QStringLiteral("NO COMPLETED EXAMINATION"));
    } else {
        QList<QStringList> rows;
        for (const History::LabelledExam& exam : report.history.exams) {
            QStringList row{exam.when, exam.score, exam.category};
            for (const Subscales::Scale scale : Subscales::kScales) {
                row << (exam.subscales ? (*exam.subscales)[scale].band : Subscales::None);
            }
            rows << row;
        }
        c.grid({QStringLiteral("DATE"), QStringLiteral("SCORE"), QStringLiteral("CATEGORY"),
                QStringLiteral("DEPRESSION"), QStringLiteral("ANXIETY"), QStringLiteral("STRESS")},
               rows, {17, 9, 0, 15, 15, 15});
        int dated = 0;
        for (const History::LabelledExam& exam : report.history.exams) {
            dated += History::readMoment(exam.moment) ? 1 : 0;
        }
        if (dated >= 2) {
            // The text's width on the page. A picture's size is given in pixels of 96 to
            // the inch, which the layout turns into the device's dots.
            const qreal width = (210.0 - 2 * kMarginMm) / 25.4 * 96.0;
            c.picture(QStringLiteral("brevane://score-over-time"), scoreChart(report.history.exams),
                      width);
            c.note(QStringLiteral("Score of each dated examination over time."));
        }
    }
    if (!report.history.reviews.isEmpty()) {
        QList<QStringList> rows;
        for (const History::LabelledReview& review : report.history.reviews) {
            rows << QStringList{review.when, review.score, review.band};
        }
        c.grid({QStringLiteral("SENIOR JCO REVIEW ON"), QStringLiteral("SCORE"),
                QStringLiteral("BAND")},
               rows, {26, 15, 0});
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
        return c.pieces();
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
              s.jcoreview == QLatin1String("-1") ? QString() : s.jcoreview.toString()},
             {QStringLiteral("BAND"), s.jcoCategory.toString()}});
    return c.pieces();
}

// Laid out once, when whole: a layout that exists while the text goes in lays out
// again after every insertion.
void layOutOn(QTextDocument& document, QPaintDevice* device, const QSizeF& page) {
    document.documentLayout()->setPaintDevice(device);
    document.setPageSize(page);
}

// The new pages table `number` needs from data row `from` on, which begins a page:
// worked out on a few pages of the table at a time, each laid out alone from the top
// of a page (rows from a new page on lie as they would after the pages before), so
// the time grows with the table's length. A row that begins a page of such a piece
// is where the next one starts.
void breaksOfTable(int number, const TableData& data, int from, QPaintDevice* device,
                   const QSizeF& page, bool compact, QSet<RowBreak>& breaks) {
    const int rows = int(data.rows.size());
    const qreal height = page.height();
    constexpr int kFirstWindow = 48;
    int window = kFirstWindow;
    while (from < rows) {
        const int to = std::min(from + window, rows);
        QTextDocument document;
        setUp(document);
        Composer composer(document, {}, nullptr, compact);
        composer.window(number, data, from, to);
        layOutOn(document, device, page);
        const QList<RowPlace> places = rowPlaces(document, composer.pieces());
        const auto cut = std::find_if(places.cbegin() + 1, places.cend(), [&](const RowPlace& p) {
            return isCut(p.top, p.bottom, height);
        });
        if (cut != places.cend()) {
            breaks.insert(cut->row);
            from = cut->row.second;
            continue;
        }
        if (to == rows) {
            return;
        }
        // No row cut: go on from the first row on the last page laid out, whose page
        // may go on with rows beyond this window.
        const qreal lastPage = std::floor(places.constLast().top / height);
        const auto onLastPage =
            std::find_if(places.cbegin(), places.cend(),
                         [&](const RowPlace& p) { return std::floor(p.top / height) == lastPage; });
        if (onLastPage == places.cbegin()) {
            window *= 2;  // all on one page: take more rows
        } else {
            from = onLastPage->row.second;
            window = kFirstWindow;
        }
    }
}

// A last page holding no more than this share of a page is avoided when tighter
// spacing lets the report end a page earlier.
constexpr qreal kNearlyEmpty = 0.15;

// The report laid out as layOut does, with tighter spacing when that spares a last
// page that would hold only a few lines.
std::unique_ptr<QTextDocument> laidOutWithoutNearlyEmptyPage(const SoldierReport& report,
                                                             QPaintDevice* device,
                                                             const QSizeF& page) {
    std::unique_ptr<QTextDocument> roomy = layOut(report, device, page);
    const int pages = roomy->pageCount();
    const qreal end = roomy->documentLayout()->blockBoundingRect(roomy->lastBlock()).bottom();
    const qreal onLastPage = end - (pages - 1) * page.height();
    if (pages < 2 || onLastPage > page.height() * kNearlyEmpty) {
        return roomy;
    }
    std::unique_ptr<QTextDocument> tight = layOut(report, device, page, true);
    return tight->pageCount() < pages ? std::move(tight) : std::move(roomy);
}

}  // namespace

std::unique_ptr<QTextDocument> layOut(const SoldierReport& report, QPaintDevice* device,
                                      const QSizeF& page, bool compact) {
    QSet<RowBreak> breaks;
    QSet<int> blockBreaks;  // paragraphs that start a new page
    for (;;) {
        auto document = std::make_unique<QTextDocument>();
        QHash<int, TableData> tables;
        const QList<Piece> pieces = composeWith(*document, report, breaks, &tables, compact);
        for (const int number : std::as_const(blockBreaks)) {
            QTextCursor at(document->findBlockByNumber(number));
            QTextBlockFormat format = at.blockFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            at.setBlockFormat(format);
        }
        layOutOn(*document, device, page);
        if (const std::optional<int> cutBlock = firstCutBlock(*document, page.height());
            cutBlock && !blockBreaks.contains(*cutBlock)) {
            blockBreaks.insert(*cutBlock);
            continue;
        }
        const std::optional<RowPlace> cut = firstCutRow(*document, pieces, page.height());
        // A row cut again after a new page before it is taller than what is left.
        if (!cut || breaks.contains(cut->row)) {
            return document;
        }
        breaks.insert(cut->row);
        // The rest of a table that goes on over pages is worked out a few pages at a
        // time; the next layout of the whole checks it and goes on after it.
        if (!cut->withHeading && tables.contains(cut->row.first)) {
            breaksOfTable(cut->row.first, tables.value(cut->row.first), cut->row.second, device,
                          page, compact, breaks);
        }
    }
}

QString printedCell(const QString& text) {
    if (text.size() <= kMaxCellCharacters) {
        return text;
    }
    qsizetype keep = kMaxCellCharacters;
    // Never half of a character beyond U+FFFF.
    if (text.at(keep - 1).isHighSurrogate()) {
        --keep;
    }
    return text.left(keep) + kCutMark;
}

void compose(QTextDocument& document, const SoldierReport& report) {
    composeWith(document, report, {});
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
        writer.setTitle(QStringLiteral("BREVANE REPORT ") + printedCell(report.soldier.army_no));

        const qreal footer = kFooterPt * kResolution / 72.0;
        const QSizeF body(writer.width(), writer.height() - footer);
        const std::unique_ptr<QTextDocument> laid =
            laidOutWithoutNearlyEmptyPage(report, &writer, body);
        QTextDocument& document = *laid;
        const int pages = document.pageCount();

        QPainter painter(&writer);
        const QFont footerFont = printFont(AppFonts::roboto(), 7.5);
        const QString who =
            printedCell(report.soldier.army_no + QStringLiteral("  ") + report.soldier.rank +
                        QLatin1Char(' ') + report.soldier.name);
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
            const QString pageText = QStringLiteral("PAGE %1 OF %2").arg(page + 1).arg(pages);
            // A long name stops short of the page number.
            const int room = int(strip.width()) - painter.fontMetrics().horizontalAdvance(
                                                      pageText + QStringLiteral("    "));
            painter.drawText(
                strip, Qt::AlignLeft | Qt::AlignBottom,
                painter.fontMetrics().elidedText(QStringLiteral("BREVANE SUPPORT SYSTEM   ") + who,
                                                 Qt::ElideRight, room));
            painter.drawText(strip, Qt::AlignRight | Qt::AlignBottom, pageText);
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
    ExportFiles::Written written = ExportFiles::writeNew(folder, Report::fileStem(soldier.army_no),
                                                         Report::FileEnding, render(*report));
    if (written.ok && !provider.recordExport(
                          written.path, AuditLog::Action::ReportExported,
                          QStringLiteral("soldier %1; bn %2").arg(soldier.army_no, soldier.bn))) {
        written.ok = false;
        written.error = provider.lastError();
    }
    return written;
}

}  // namespace ReportPdf
