// The audit log: entries written with the changes they record, after exports, and
// for logins, the released respondent lock and passwords.
#include <SQLiteCpp/Statement.h>
#include <QFile>

#include "CommonProvider.h"
#include "History.h"
#include "Log.h"
#include "Utf8Text.h"

void CommonProvider::audit(const QString& action, const QString& target, const QString& detail) {
    if (!database) {
        throw std::runtime_error("the database is not open");
    }
    AuditLog::append(*database, History::momentNow(), auditRole, action, target, detail);
}

bool CommonProvider::auditAlone(const QString& action, const QString& target,
                                const QString& detail) {
    const bool ok = inTransaction([&] {
        audit(action, target, detail);
        return true;
    });
    if (!ok) {
        qCWarning(lcDiag).noquote() << "audit log entry" << action << "not stored:" << lastError();
    }
    return ok;
}

bool CommonProvider::recordExport(const QString& path, const QString& action,
                                  const QString& detail) {
    if (auditAlone(action, path, detail)) {
        return true;
    }
    // The file was made a moment ago under a name nobody else had: it is ours to take back.
    QFile::remove(path);
    setLastError(QStringLiteral("the audit log could not record it (%1); the file was removed")
                     .arg(lastError()));
    return false;
}

void CommonProvider::recordLogin(const QString& role, bool accepted) {
    using namespace AuditLog;
    if (accepted) {
        auditRole = role;
        auditAlone(Action::Login, role);
        return;
    }
    // The typed user name itself is never written: it may be a password typed into
    // the wrong field.
    auditRole = NoRole;
    auditAlone(Action::LoginRefused, role.isEmpty() ? QStringLiteral("unknown user name") : role,
               role.isEmpty() ? QString() : QStringLiteral("wrong password"));
}

void CommonProvider::recordLogout() {
    auditAlone(AuditLog::Action::Logout, auditRole);
    auditRole = AuditLog::NoRole;
}

void CommonProvider::recordLockRelease() {
    auditAlone(AuditLog::Action::LockReleased,
               selecteduser ? selecteduser->army_no.toString() : QString(),
               selecteduser ? QStringLiteral("bn %1").arg(selecteduser->bn) : QString());
}

bool CommonProvider::setpassword(Passwords::Secret secret, const QString& password,
                                 QString* error) {
    using namespace AuditLog;
    const QString before = Passwords::storedHash(secret);
    QString why;
    bool stored = false;
    const bool ok = inTransaction([&] {
        audit(before.isEmpty() ? Action::PasswordSet : Action::PasswordChanged,
              Passwords::name(secret));
        // Last, so that nothing after it can fail but the commit.
        stored = Passwords::set(secret, password, &why);
        return stored;
    });
    if (ok) {
        return true;
    }
    if (stored) {
        // The entry was not kept: neither is the new password.
        if (!Passwords::restoreHash(secret, before)) {
            qCWarning(lcDiag) << "the earlier password of" << Passwords::name(secret)
                              << "could not be put back";
        }
        why = QStringLiteral("the audit log could not record it: ") + lastError();
    } else if (why.isEmpty()) {
        why = QStringLiteral("the audit log could not record it: ") + lastError();
    }
    setLastError(why);
    if (error) {
        *error = why;
    }
    return false;
}

std::pair<QString, QString> CommonProvider::soldierOf(qint64 id) {
    SQLite::Statement query(*database, "SELECT army_no, bn FROM Users WHERE id = ?");
    query.bind(1, static_cast<int64_t>(id));
    if (!query.executeStep()) {
        throw std::runtime_error(
            QStringLiteral("the soldier %1 is no longer in the database").arg(id).toStdString());
    }
    const SQLite::Column armyNo = query.getColumn(0);
    const SQLite::Column bn = query.getColumn(1);
    return {utf8Text(armyNo.getText(), armyNo.getBytes()), utf8Text(bn.getText(), bn.getBytes())};
}
