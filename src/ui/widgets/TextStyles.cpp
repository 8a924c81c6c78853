/*
 * Wraps, cuts, measures and paints text for the labels of the screens. setText() keeps the
 * caller's text in m_text and derives m_layoutText from it, the form that is broken into lines.
 * Painting, height and the test for a cut text go through linesFor(), so they agree on the lines;
 * nothing laid out is cached. An option that alters the derived text must go through
 * layOutAgain(). Regular and Semibold only choose font, colour, line limit and alignment.
 */
#include "TextStyles.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include "HexColor.h"

namespace {

const QChar kEllipsis(0x2026);
// Has no width and forbids a line break on either side of it.
const QChar kWordJoiner(0x2060);

// The start and length of each laid-out line of `text` at `width`.
struct LineSpan {
    int start;
    int length;
};

QList<LineSpan> layoutLines(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<LineSpan> spans;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A hanging indent can use up the whole width, so zero and negative widths are raised to
        // 1.
        line.setLineWidth(qMax(1, width));
        spans.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    return spans;
}

// Takes trailing blanks off as well as the separator, so they do not shift a centred line.
QString withoutBreaks(QString line) {
    while (!line.isEmpty() && (line.back() == QChar::LineSeparator || line.back().isSpace())) {
        line.chop(1);
    }
    return line;
}

}  // namespace

QString keepWordsWhole(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        out.append(text[i]);
        // "AL/CL" gets a joiner after the slash; "A- B" and a final "-" get none, since a blank or
        // the end follows.
        const bool inWord = i + 1 < text.size() && !text[i + 1].isSpace();
        if ((text[i] == QLatin1Char('/') || text[i] == QLatin1Char('-')) && inWord) {
            out.append(kWordJoiner);
        }
    }
    return out;
}

QString withoutJoiners(QString text) {
    return text.remove(kWordJoiner);
}

ElidedText::ElidedText(const QString& text, const QFont& font, const QColor& colour, int maxLines,
                       Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), m_colour(colour), m_maxLines(maxLines), m_alignment(alignment) {
    setFont(font);
    setText(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ElidedText::setText(const QString& text) {
    // QTextLayout breaks lines at the line separator, not at "\n".
    if (text == m_text && !m_layoutText.isNull()) {
        return;
    }
    m_text = text;
    m_layoutText = text;
    m_layoutText.replace(QLatin1Char('\n'), QChar::LineSeparator);
    if (m_wordsWhole) {
        m_layoutText = keepWordsWhole(m_layoutText);
    }
    if (m_hanging) {
        // The blanks are drawn as the indent of every line instead.
        qsizetype blanks = 0;
        while (blanks < m_layoutText.size() && m_layoutText.at(blanks) == QLatin1Char(' ')) {
            ++blanks;
        }
        m_layoutText.remove(0, blanks);
    }
    updateGeometry();
    update();
}

void ElidedText::setHangingIndent(bool hanging) {
    if (hanging != m_hanging) {
        m_hanging = hanging;
        layOutAgain();
    }
}

void ElidedText::setWordsKeptWhole(bool whole) {
    if (whole != m_wordsWhole) {
        m_wordsWhole = whole;
        layOutAgain();
    }
}

// The copy is needed because m_text is cleared before setText() reads its argument.
void ElidedText::layOutAgain() {
    const QString text = m_text;
    m_text.clear();
    m_layoutText = QString();
    setText(text);
}

int ElidedText::indent() const {
    if (!m_hanging) {
        return 0;
    }
    // Counted in m_text, because setText() has already removed these blanks from m_layoutText.
    qsizetype blanks = 0;
    while (blanks < m_text.size() && m_text.at(blanks) == QLatin1Char(' ')) {
        ++blanks;
    }
    return QFontMetrics(font()).horizontalAdvance(QString(blanks, QLatin1Char(' ')));
}

// Colour does not affect measurements, so a repaint is enough; setMaxLines() changes the height
// and must also call updateGeometry().
void ElidedText::setColour(const QColor& colour) {
    m_colour = colour;
    update();
}

void ElidedText::setMaxLines(int maxLines) {
    m_maxLines = maxLines;
    updateGeometry();
    update();
}

void ElidedText::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

QStringList ElidedText::linesFor(int width) const {
    width -= indent();
    const QList<LineSpan> spans = layoutLines(m_layoutText, font(), width);
    const QFontMetrics metrics(font());
    QStringList lines;
    for (qsizetype i = 0; i < spans.size(); ++i) {
        // With a limit of 2 and text that wraps to 4 lines, the first is kept whole and the second
        // takes everything from its start on. A limit of 0 never cuts.
        const bool lastAllowed = m_maxLines > 0 && lines.size() == m_maxLines - 1;
        if (lastAllowed && i < spans.size() - 1) {
            // More text follows than fits: the rest goes on this line, cut at the end.
            QString rest = m_layoutText.mid(spans[i].start);
            const qsizetype lineBreak = rest.indexOf(QChar::LineSeparator);
            // Text after a line break must not be pulled up into this line, so only the ellipsis
            // stands for it.
            if (lineBreak >= 0) {
                rest = withoutBreaks(rest.left(lineBreak)) + kEllipsis;
            }
            QString cut = metrics.elidedText(rest, Qt::ElideRight, width);
            // The rest may fit the width without being cut although more text follows. The
            // ellipsis is then added by hand, at worst in place of the last character, because
            // isElided() looks for it.
            if (!cut.endsWith(kEllipsis)) {
                cut = metrics.elidedText(withoutBreaks(cut) + kEllipsis, Qt::ElideRight, width);
                if (!cut.endsWith(kEllipsis)) {
                    cut.chop(1);
                    cut.append(kEllipsis);
                }
            }
            lines.append(withoutJoiners(cut));
            break;
        }
        lines.append(
            withoutJoiners(withoutBreaks(m_layoutText.mid(spans[i].start, spans[i].length))));
    }
    return lines;
}

bool ElidedText::isElided() const {
    const QStringList lines = linesFor(width());
    // A text that itself ends in an ellipsis is not reported as cut.
    return !lines.isEmpty() && lines.last().endsWith(kEllipsis) &&
           !m_layoutText.endsWith(kEllipsis);
}

int ElidedText::heightForWidth(int width) const {
    // Empty text still takes the height of one line. Rounding up keeps the last line whole: two
    // lines of 18.4 need 37.
    const qsizetype count = qMax<qsizetype>(1, linesFor(width).size());
    return qCeil(QFontMetricsF(font()).lineSpacing() * count);
}

QSize ElidedText::sizeHint() const {
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString& line : m_layoutText.split(QChar::LineSeparator)) {
        widest = qMax(widest, metrics.horizontalAdvance(line));
    }
    // The indent is added because linesFor() takes it off again.
    widest += 2 + indent();  // rounding of the advance
    return {widest, heightForWidth(widest)};
}

QSize ElidedText::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    // Room for three wide letters, or less when the whole text is narrower.
    const int narrow = qMin(sizeHint().width(), metrics.horizontalAdvance(QStringLiteral("MMM")));
    return {narrow, metrics.height()};
}

void ElidedText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(m_colour);
    painter.setFont(font());
    const QStringList lines = linesFor(width());
    const QFontMetricsF metrics(font());
    const qreal lineHeight = metrics.lineSpacing();
    const qreal total = lineHeight * lines.size();
    qreal y = 0;
    if (m_alignment & Qt::AlignVCenter) {
        // Text taller than the widget starts above it: a height of 40 and lines of 60 give -10, so
        // both ends are clipped equally.
        y = (height() - total) / 2.0;
    } else if (m_alignment & Qt::AlignBottom) {
        y = height() - total;
    }
    const Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
    const int left = indent();
    for (const QString& line : lines) {
        const QRectF box(left, y, width() - left, lineHeight);
        painter.drawText(box, int(horizontal | Qt::AlignVCenter), line);
        y += lineHeight;
    }
}

void ElidedText::changeEvent(QEvent* event) {
    // The size hints are computed from the font, so the parent layout has to ask for them again.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

QFont Regular::makeFont(int size, QFont::Weight weight) {
    QFont font(QStringLiteral("Nunito Sans"));
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

Regular::Regular(const QString& text, Style style, QWidget* parent)
    : ElidedText(text, makeFont(style.size, style.weight), HexColor(style.colour), style.maxLines,
                 (style.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, parent) {}

QFont Semibold::makeFont(int size) {
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(size);
    // This is weight 700, heavier than the class name suggests.
    font.setBold(true);
    return font;
}

// The default is the opposite of Regular's: with no options this text is centred and Regular's
// starts at the left, so exchanging them means setting the flag.
Semibold::Semibold(const QString& text, Style style, QWidget* parent)
    : ElidedText(text, makeFont(style.size), HexColor(style.colour), style.maxLines,
                 (style.start ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, parent) {}
