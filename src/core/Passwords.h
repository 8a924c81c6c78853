#pragma once

#include <QList>
#include <QString>
#include <optional>

// The four secrets of an installation: the three role passwords and the password
// in front of questionnaire management. Only argon2id hashes are stored, in the
// owner-only settings file; a password itself is never logged, shown or written.
namespace Passwords {

enum class Secret { User, Admin, Jco, Questionnaire };

// "user", "admin", "jco", "questionnaire".
QString name(Secret secret);
std::optional<Secret> fromName(const QString& name);

bool isSet(Secret secret);
// True when at least one of the three role passwords is configured.
bool anyRolePasswordSet();
// True when each of the three role passwords is configured: otherwise a role
// could never log in.
bool allRolePasswordsSet();
// The secrets not configured yet, in the order user, admin, jco, questionnaire.
QList<Secret> missing();

// Fewest characters of a new password. Passwords stored before this rule keep
// working: it is checked when a password is set, never when one is verified.
inline constexpr int kMinimumLength = 8;

// Why `password` cannot be a new password (empty, nothing but blanks, holding a
// control character that nobody can type into the login field, or shorter than
// kMinimumLength characters); nothing when it can.
std::optional<QString> refusal(const QString& password);

// Hashes and stores a new password. Refuses what refusal() refuses. On failure
// returns false with the reason in `error`.
bool set(Secret secret, const QString& password, QString* error = nullptr);

// The stored hash of `secret` as the settings file holds it ("" when none), and that
// text put back: what undoes set() when the change cannot be recorded.
QString storedHash(Secret secret);
bool restoreHash(Secret secret, const QString& stored);

// True only when a hash is stored and the password matches it exactly.
bool verify(Secret secret, const QString& password);

// The check behind verify(): true only when `stored`, the text the settings file
// holds, is a hash this program could have written and `password` matches it.
bool verifyStored(const QString& stored, const QString& password);

}  // namespace Passwords
