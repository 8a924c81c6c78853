/*
 * Keeps the preferences in one INI file and holds that file to owner-only access. Each PrefUtils
 * call opens the file afresh; the setters then commit, so a new value has been written out, or a
 * warning logged, by the time they return.
 */
#include "Settings.h"

#include <QFile>
#include <QFileInfo>

#include "Log.h"
#include "Paths.h"

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void makeOwnerOnly(const QString& path) {
    if (QFileInfo::exists(path) && QFile::permissions(path) != kOwnerOnly) {
        QFile::setPermissions(path, kOwnerOnly);
    }
}

}  // namespace

namespace Settings {

std::unique_ptr<QSettings> open() {
    const QString path = Paths::settingsFile();
    Paths::ensureDir(QFileInfo(path).absolutePath());
    // The file is created before QSettings sees it, so that it has the narrow permissions from its
    // first moment. A failure is only logged; the caller still gets a QSettings object.
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly)) {
            qCWarning(lcDiag) << "cannot create the settings file" << path << file.errorString();
        }
    }
    makeOwnerOnly(path);
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

void commit(QSettings& settings) {
    settings.sync();
    // Writing may replace the file with a new one, so the permissions are set again after sync().
    makeOwnerOnly(settings.fileName());
    if (settings.status() != QSettings::NoError) {
        qCWarning(lcDiag) << "cannot write the settings file" << settings.fileName();
    }
}

}  // namespace Settings

namespace PrefUtils {

void setIsCreatedb() {
    auto settings = Settings::open();
    settings->setValue(QStringLiteral("dbcreate"), true);
    Settings::commit(*settings);
}

void setToken(const QString& token) {
    auto settings = Settings::open();
    settings->setValue(QStringLiteral("token"), token);
    Settings::commit(*settings);
}

// A key that was never set gives an invalid QVariant.
QVariant value(const QString& key) {
    return Settings::open()->value(key);
}

}  // namespace PrefUtils
