#include "InstanceLock.h"

#include <QFileInfo>

#include "Log.h"
#include "Paths.h"

QString InstanceLock::lockPath(const QString& databasePath) {
    return Paths::absolute(databasePath) + QStringLiteral(".lock");
}

InstanceLock::InstanceLock(const QString& databasePath) : m_file(lockPath(databasePath)) {
    if (!Paths::ensureDir(QFileInfo(lockPath(databasePath)).absolutePath(), &m_error)) {
        return;
    }
    // The lock lasts as long as the program, however long: only a holder that is
    // gone makes it stale, never its age.
    m_file.setStaleLockTime(0);
    if (m_file.tryLock(0)) {
        m_state = State::Held;
        return;
    }
    switch (m_file.error()) {
        case QLockFile::LockFailedError:
            m_state = State::HeldByAnother;
            break;
        case QLockFile::PermissionError:
            m_error = QStringLiteral("no lock file can be made beside the database");
            break;
        default:
            m_error = QStringLiteral("the lock file cannot be made");
            break;
    }
    qCWarning(lcDiag) << "instance lock" << m_file.fileName() << "not taken:" << m_file.error();
}
