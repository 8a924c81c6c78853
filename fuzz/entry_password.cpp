// The password check against arbitrary stored texts.
#include <QString>

#include "FuzzEntries.h"
#include "Passwords.h"

namespace FuzzEntries {

// The input's first line is the text the settings file holds, the rest the
// password typed. A text that is not an argon2 hash never lets a password in;
// whatever the text, the check ends, without a fault.
QString passwordCheck(QByteArrayView data) {
    qsizetype end = data.indexOf('\n');
    if (end < 0) {
        end = data.size();
    }
    const QString stored = QString::fromUtf8(data.first(end));
    const QString password = QString::fromUtf8(data.sliced(std::min(end + 1, data.size())));
    const bool accepted = Passwords::verifyStored(stored, password);
    if (accepted && !stored.startsWith(QLatin1String("$argon2"))) {
        return QStringLiteral("\"%1\" let a password in").arg(stored.left(80));
    }
    return {};
}

}  // namespace FuzzEntries
