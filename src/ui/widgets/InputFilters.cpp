/*
 * Builds text filters that hold no state and chains them, each working on the result of the one
 * before. They keep characters in their order, so running them on part of a text is meaningful
 * too.
 */
#include "InputFilters.h"

namespace InputFilters {

InputFilter removeBlanks() {
    return [](const QString& text) {
        QString kept;
        kept.reserve(text.size());
        for (const QChar c : text) {
            if (!c.isSpace()) {
                kept.append(c);
            }
        }
        return kept;
    };
}

InputFilter digitsOnly() {
    return [](const QString& text) {
        QString kept;
        kept.reserve(text.size());
        for (const QChar c : text) {
            // QChar::isDigit would also accept the digits of other scripts.
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
                kept.append(c);
            }
        }
        return kept;
    };
}

QString apply(const QList<InputFilter>& filters, const QString& text) {
    QString result = text;
    for (const InputFilter& filter : filters) {
        result = filter(result);
    }
    return result;
}

}  // namespace InputFilters
