#include "ColumnFit.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace ColumnFit {

namespace {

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
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& text : texts) {
        for (const QString& word : text.split(blanks, Qt::SkipEmptyParts)) {
            widest = std::max(widest, metrics.horizontalAdvance(word));
        }
    }
    return widest;
}

int widestLine(const QStringList& texts, const QFont& font) {
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& text : texts) {
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            widest = std::max(widest, metrics.horizontalAdvance(line.trimmed()));
        }
    }
    return widest;
}

int twoLineWidth(const QString& text, const QFont& font) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = text.simplified().split(blanks, Qt::SkipEmptyParts);
    const QFontMetrics metrics(font);
    if (words.size() < 2) {
        return metrics.horizontalAdvance(text.simplified());
    }
    int best = metrics.horizontalAdvance(words.join(QLatin1Char(' ')));
    for (qsizetype split = 1; split < words.size(); ++split) {
        const int first = metrics.horizontalAdvance(words.mid(0, split).join(QLatin1Char(' ')));
        const int second = metrics.horizontalAdvance(words.mid(split).join(QLatin1Char(' ')));
        best = std::min(best, std::max(first, second));
    }
    return best;
}

int widestTwoLines(const QStringList& texts, const QFont& font) {
    int widest = 0;
    for (const QString& text : texts) {
        widest = std::max(widest, twoLineWidth(text, font));
    }
    return widest;
}

int widthForLines(const QString& text, const QFont& font, int lines) {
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

}  // namespace ColumnFit
