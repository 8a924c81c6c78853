/*
 * Decodes UTF-8 bytes into QString with a stateless decoder; the pointer overload guards against
 * null, which gives a null QString.
 */
#include "Utf8Text.h"

#include <QStringDecoder>

QString utf8Text(QByteArrayView bytes) {
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                      QStringConverter::Flag::ConvertInitialBom);
    return decode(bytes);
}

QString utf8Text(const char* data, qsizetype size) {
    return data ? utf8Text(QByteArrayView(data, size)) : QString();
}
