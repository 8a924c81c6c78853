/*
 * Keeps one salted argon2id hash per secret in the settings and checks typed passwords against it.
 * Keys are built by settingsKey(), so the word from name() is part of the storage format. set()
 * runs in a fixed order: refusal(), sodium start, hashing, wiping the UTF-8 copy, then writing and
 * committing. verify() reads the stored text and leaves the decision to verifyStored(), which
 * answers false when the library cannot start or the hash is unusable. No hash is cached: each
 * query opens the settings anew.
 */
#include "Passwords.h"

#include <sodium.h>

#include <algorithm>

#include "Log.h"
#include "Settings.h"

namespace Passwords {

namespace {

QString settingsKey(Secret secret) {
    return QStringLiteral("passwords/") + name(secret);
}

// sodium_init() gives 0 on the first start, 1 when already started and -1 on failure, hence >= 0.
// The static keeps the first answer, so a failed start is not tried again in this process.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

// These words end up in settings keys such as "passwords/jco"; changing one would make a hash
// stored under the old key look missing.
QString name(Secret secret) {
    switch (secret) {
        case Secret::User:
            return QStringLiteral("user");
        case Secret::Admin:
            return QStringLiteral("admin");
        case Secret::Jco:
            return QStringLiteral("jco");
        case Secret::Questionnaire:
            return QStringLiteral("questionnaire");
    }
    return {};
}

std::optional<Secret> fromName(const QString& text) {
    // The list is written by hand: a new enumerator has to be added here, in missing() and in
    // name().
    for (Secret s : {Secret::User, Secret::Admin, Secret::Jco, Secret::Questionnaire}) {
        if (name(s) == text) {
            return s;
        }
    }
    return std::nullopt;
}

bool isSet(Secret secret) {
    return !Settings::open()->value(settingsKey(secret)).toString().isEmpty();
}

bool anyRolePasswordSet() {
    return isSet(Secret::User) || isSet(Secret::Admin) || isSet(Secret::Jco);
}

bool allRolePasswordsSet() {
    return isSet(Secret::User) && isSet(Secret::Admin) && isSet(Secret::Jco);
}

QList<Secret> missing() {
    QList<Secret> list;
    for (Secret s : {Secret::User, Secret::Admin, Secret::Jco, Secret::Questionnaire}) {
        if (!isSet(s)) {
            list.append(s);
        }
    }
    return list;
}

std::optional<QString> refusal(const QString& password) {
    // Tested before the blanks, because an empty text also trims to empty and would get the wrong
    // reason.
    if (password.isEmpty()) {
        return QStringLiteral("the password is empty");
    }
    if (password.trimmed().isEmpty()) {
        return QStringLiteral("the password is only blanks");
    }
    const bool control = std::any_of(password.cbegin(), password.cend(),
                                     [](QChar c) { return c.category() == QChar::Other_Control; });
    if (control) {
        return QStringLiteral(
            "the password holds a control character (a tab, a line end or the like), which "
            "cannot be typed at the login");
    }
    // Characters as a person types them: a character outside the Basic Multilingual
    // Plane counts once.
    if (password.toUcs4().size() < kMinimumLength) {
        return QStringLiteral("the password is shorter than %1 characters").arg(kMinimumLength);
    }
    return std::nullopt;
}

bool set(Secret secret, const QString& password, QString* error) {
    const auto refuse = [&](const QString& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    if (const auto why = refusal(password)) {
        return refuse(*why);
    }
    if (!sodiumReady()) {
        return refuse(QStringLiteral("the password library cannot be started"));
    }
    QByteArray plain = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    const int rc =
        crypto_pwhash_str(hash, plain.constData(), static_cast<unsigned long long>(plain.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    // Wiped before rc is looked at, so the copy is cleared on the failure path too.
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    if (rc != 0) {
        return refuse(QStringLiteral("not enough memory to hash the password"));
    }
    auto settings = Settings::open();
    settings->setValue(settingsKey(secret), QString::fromLatin1(hash));
    Settings::commit(*settings);
    // The status is read after the commit, since a write problem may show only when the file is
    // written.
    if (settings->status() != QSettings::NoError) {
        return refuse(
            QStringLiteral("cannot write the settings file %1").arg(settings->fileName()));
    }
    qCDebug(lcDiag) << "password changed for" << name(secret);
    return true;
}

QString storedHash(Secret secret) {
    return Settings::open()->value(settingsKey(secret)).toString();
}

bool restoreHash(Secret secret, const QString& stored) {
    auto settings = Settings::open();
    // An empty text means that no hash was stored, so the key is removed.
    if (stored.isEmpty()) {
        settings->remove(settingsKey(secret));
    } else {
        settings->setValue(settingsKey(secret), stored);
    }
    Settings::commit(*settings);
    return settings->status() == QSettings::NoError;
}

bool verify(Secret secret, const QString& password) {
    return verifyStored(Settings::open()->value(settingsKey(secret)).toString(), password);
}

bool verifyStored(const QString& stored, const QString& password) {
    if (!sodiumReady()) {
        return false;
    }
    const QByteArray hash = stored.toLatin1();
    // crypto_pwhash_STRBYTES counts the closing zero, so the longest text accepted is one less and
    // the zero-filled array below still ends in a zero.
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES) {
        return false;
    }
    char terminated[crypto_pwhash_STRBYTES] = {};
    std::copy(hash.cbegin(), hash.cend(), terminated);
    QByteArray plain = password.toUtf8();
    const bool ok = crypto_pwhash_str_verify(terminated, plain.constData(),
                                             static_cast<unsigned long long>(plain.size())) == 0;
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    return ok;
}

}  // namespace Passwords
