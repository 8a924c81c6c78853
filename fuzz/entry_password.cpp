// The password check against arbitrary stored texts, and against real hashes of
// arbitrary passwords.
#include <sodium.h>
#include <QString>
#include <algorithm>

#include "FuzzEntries.h"
#include "Passwords.h"

namespace FuzzEntries {

namespace {

// A text that is not an argon2 hash never lets a password in; whatever the text,
// the check ends, without a fault.
QString storedText(QByteArrayView data) {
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

// The next part of `data` up to a line end (or its end).
QByteArrayView takeLine(QByteArrayView& data) {
    qsizetype end = data.indexOf('\n');
    if (end < 0) {
        end = data.size();
    }
    const QByteArrayView line = data.first(end);
    data = data.sliced(std::min(end + 1, data.size()));
    return line;
}

// A real argon2id hash of the password set, made at the lowest cost libsodium
// allows (the check reads the cost from the hash, so millions of checks fit in an
// hour), then changed by the third part, byte pairs (place, value). The typed
// password is let in when it is the one set and the hash is unchanged, and never
// when it is another. What the rules accept as a new password has at least eight
// characters, none of them a control character.
QString realHash(QByteArrayView data) {
    const QString set = QString::fromUtf8(takeLine(data));
    const QString typed = QString::fromUtf8(takeLine(data));
    const QByteArrayView changes = data;

    if (!Passwords::refusal(set)) {
        const bool control = std::any_of(
            set.cbegin(), set.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
        if (set.toUcs4().size() < Passwords::kMinimumLength || control || set.trimmed().isEmpty()) {
            return QStringLiteral("the rules accept \"%1\"").arg(set.left(80));
        }
    }

    if (sodium_init() < 0) {
        return QStringLiteral("libsodium cannot start");
    }
    const QByteArray plain = set.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, plain.constData(), static_cast<unsigned long long>(plain.size()),
                          crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN) != 0) {
        return QStringLiteral("no hash could be made");
    }
    QByteArray stored(hash);
    const QByteArray made = stored;
    for (qsizetype i = 0; i + 1 < changes.size(); i += 2) {
        stored[static_cast<unsigned char>(changes[i]) % stored.size()] = changes[i + 1];
    }
    const bool accepted = Passwords::verifyStored(QString::fromLatin1(stored), typed);
    const bool same = typed.toUtf8() == plain;
    if (accepted && !same) {
        return QStringLiteral("a hash of \"%1\" let \"%2\" in").arg(set.left(40), typed.left(40));
    }
    if (stored == made && same && !accepted) {
        return QStringLiteral("the hash of \"%1\" refused it").arg(set.left(40));
    }
    return {};
}

}  // namespace

// The first byte chooses: even, an arbitrary stored text; odd, a real hash.
QString passwordCheck(QByteArrayView data) {
    if (data.isEmpty()) {
        return storedText(data);
    }
    const bool real = (static_cast<unsigned char>(data.front()) & 1) != 0;
    const QByteArrayView rest = data.sliced(1);
    return real ? realHash(rest) : storedText(rest);
}

}  // namespace FuzzEntries
