#pragma once

#include <QByteArrayView>
#include <QString>

// UTF-8 bytes (a stored value, a cell of a file) as text, exactly: QString::fromUtf8
// drops a U+FEFF that begins the bytes, so a value that starts with one would
// change between being written and read back. Invalid sequences become U+FFFD.
QString utf8Text(QByteArrayView bytes);
QString utf8Text(const char* data, qsizetype size);
