#include "ColumnFit.h"

#include <QFontMetrics>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <numeric>

namespace ColumnFit {

namespace {

// Widths of texts already measured, by font: a table is fitted again at every filter
// change and resize, mostly with the same words, and shaping text is what fitting
// costs. Each thread keeps its own; a font's list is emptied when it grows large.
class Advances {
  public:
    explicit Advances(const QFont& font) : m_metrics(font), m_known(known()[font.key()]) {}

    int of(const QString& text) {
        if (const auto it = m_known.constFind(text); it != m_known.cend()) {
            return *it;
        }
        if (m_known.size() >= kMostKnown) {
            m_known.clear();
        }
        const int width = m_metrics.horizontalAdvance(text);
        m_known.insert(text, width);
        return width;
    }

  private:
    static constexpr qsizetype kMostKnown = 50000;
    // A map: its entries stay where they are while others are added.
    static std::map<QString, QHash<QString, int>>& known() {
        thread_local std::map<QString, QHash<QString, int>> byFont;
        return byFont;
    }

    QFontMetrics m_metrics;
    QHash<QString, int>& m_known;
};

// Shares `amount` out in proportion to `shares` (whole pixels, the remainder to the
// first columns), none where the share is 0.
QList<int> shareOut(int amount, const QList<qint64>& shares) {
    QList<int> out(shares.size(), 0);
    const qint64 total = std::accumulate(shares.begin(), shares.end(), qint64(0));
    if (amount <= 0 || total <= 0) {
        return out;
    }
    int given = 0;
    for (qsizetype i = 0; i < shares.size(); ++i) {
        out[i] = int(amount * shares[i] / total);
        given += out[i];
    }
    for (qsizetype i = 0; given < amount && i < shares.size(); ++i) {
        if (shares[i] > 0) {
            ++out[i];
            ++given;
        }
    }
    return out;
}

}  // namespace

int minimumTotal(const QList<Column>& columns) {
    int total = 0;
    for (const Column& c : columns) {
        total += c.minimum;
    }
    return total;
}

int comfortableTotal(const QList<Column>& columns, int upTo) {
    int total = 0;
    for (const Column& c : columns) {
        total += c.priority <= upTo ? std::max(c.minimum, c.preferred) : c.minimum;
    }
    return total;
}

qsizetype firstFitting(const QList<QList<Column>>& sets, int available, int upTo) {
    for (qsizetype i = 0; i < sets.size(); ++i) {
        if (comfortableTotal(sets[i], upTo) <= available) {
            return i;
        }
    }
    for (qsizetype i = 0; i < sets.size(); ++i) {
        if (minimumTotal(sets[i]) <= available) {
            return i;
        }
    }
    return sets.size() - 1;
}

QList<int> widths(const QList<Column>& columns, int available) {
    QList<int> out;
    if (columns.isEmpty()) {
        return out;
    }
    const int minimum = minimumTotal(columns);
    if (minimum >= available) {
        QList<qint64> shares;
        for (const Column& c : columns) {
            out << c.minimum;
            shares << c.minimum;
        }
        const QList<int> cut = shareOut(minimum - available, shares);
        for (qsizetype i = 0; i < out.size(); ++i) {
            out[i] = std::max(1, out[i] - cut[i]);
        }
        return out;
    }
    // Towards the preferred widths, a priority at a time: within one, each column gets
    // the same share of what it lacks.
    int room = available - minimum;
    QList<int> priorities;
    for (const Column& c : columns) {
        out << c.minimum;
        if (!priorities.contains(c.priority)) {
            priorities << c.priority;
        }
    }
    std::sort(priorities.begin(), priorities.end());
    for (const int priority : std::as_const(priorities)) {
        QList<qint64> lack;
        qint64 lacking = 0;
        for (const Column& c : columns) {
            lack << (c.priority == priority ? std::max(0, c.preferred - c.minimum) : 0);
            lacking += lack.last();
        }
        if (lacking == 0 || room == 0) {
            continue;
        }
        const int given = int(std::min<qint64>(room, lacking));
        const QList<int> more = shareOut(given, lack);
        for (qsizetype i = 0; i < out.size(); ++i) {
            out[i] += more[i];
        }
        room -= given;
    }
    // The rest by weight.
    QList<qint64> weights;
    for (const Column& c : columns) {
        weights << std::max(0, c.weight);
    }
    if (std::all_of(weights.begin(), weights.end(), [](qint64 w) { return w == 0; })) {
        weights.fill(1);
    }
    const QList<int> rest = shareOut(room, weights);
    for (qsizetype i = 0; i < out.size(); ++i) {
        out[i] += rest[i];
    }
    return out;
}

int widestWord(const QStringList& texts, const QFont& font) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    Advances advances(font);
    int widest = 0;
    for (const QString& text : texts) {
        for (const QString& word : text.split(blanks, Qt::SkipEmptyParts)) {
            widest = std::max(widest, advances.of(word));
        }
    }
    return widest;
}

int widestLine(const QStringList& texts, const QFont& font) {
    Advances advances(font);
    int widest = 0;
    for (const QString& text : texts) {
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            widest = std::max(widest, advances.of(line.trimmed()));
        }
    }
    return widest;
}

int twoLineWidth(const QString& text, const QFont& font) {
    Advances advances(font);
    const QString simple = text.simplified();
    const QStringList words = simple.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2) {
        return advances.of(simple);
    }
    // Where the two lines come nearest in width, told from the words' widths: the first
    // line grows and the second shrinks with each word moved, so the best break lies
    // where they cross. The breaks around it are then measured as they are drawn.
    const int space = advances.of(QStringLiteral(" "));
    QList<int> upTo{0};  // the width of the first i words on one line
    for (const QString& word : words) {
        upTo << upTo.constLast() + (upTo.size() > 1 ? space : 0) + advances.of(word);
    }
    const qsizetype count = words.size();
    qsizetype crossing = 1;
    int nearest = INT_MAX;
    for (qsizetype split = 1; split < count; ++split) {
        const int second = upTo[count] - upTo[split] - space;
        const int wider = std::max(upTo[split], second);
        if (wider < nearest) {
            nearest = wider;
            crossing = split;
        }
    }
    int best = advances.of(simple);
    for (qsizetype split = std::max<qsizetype>(1, crossing - 1);
         split <= std::min(count - 1, crossing + 1); ++split) {
        const int first = advances.of(words.mid(0, split).join(QLatin1Char(' ')));
        const int second = advances.of(words.mid(split).join(QLatin1Char(' ')));
        best = std::min(best, std::max(first, second));
    }
    return best;
}

int widestTwoLines(const QStringList& texts, const QFont& font) {
    Advances advances(font);
    QSet<QString> measured;
    int widest = 0;
    for (const QString& text : texts) {
        if (measured.contains(text)) {
            continue;
        }
        measured.insert(text);
        // Two lines are never wider than one: a text no wider than the widest so far
        // on one line changes nothing.
        if (advances.of(text.simplified()) <= widest) {
            continue;
        }
        widest = std::max(widest, twoLineWidth(text, font));
    }
    return widest;
}

// widthForLines, worked out.
static int measuredWidthForLines(const QString& text, const QFont& font, int lines) {
    const QFontMetrics metrics(font);
    int low = widestWord({text}, font);
    int high = std::max(low, widestLine({text}, font));
    const auto fits = [&](int width) {
        const QRect box = metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text);
        return box.height() <= lines * metrics.lineSpacing() + 1;
    };
    if (fits(low)) {
        return low;
    }
    while (low + 1 < high) {
        const int middle = (low + high) / 2;
        (fits(middle) ? high : low) = middle;
    }
    return high;
}

int widthForLines(const QString& text, const QFont& font, int lines) {
    // Headings are fitted again and again in the same few fonts.
    thread_local QHash<QString, int> known;
    const QString key = font.key() + QChar(0x1F) + QString::number(lines) + QChar(0x1F) + text;
    if (const auto it = known.constFind(key); it != known.cend()) {
        return *it;
    }
    if (known.size() >= 10000) {
        known.clear();
    }
    const int width = measuredWidthForLines(text, font, lines);
    known.insert(key, width);
    return width;
}

}  // namespace ColumnFit
