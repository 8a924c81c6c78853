#pragma once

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

// Hashes and stores a new password. Refuses an empty one. On failure returns false
// with the reason in `error`.
bool set(Secret secret, const QString& password, QString* error = nullptr);

// True only when a hash is stored and the password matches it exactly.
bool verify(Secret secret, const QString& password);

}  // namespace Passwords
