#pragma once

#include <QSettings>
#include <memory>

// The settings file of the installation (preferences and password hashes),
// readable by its owner only.
namespace Settings {

// Opens the settings file, creating it with owner-only permissions when missing.
std::unique_ptr<QSettings> open();

// Writes pending changes and makes sure the file stays owner-only.
void commit(QSettings& settings);

}  // namespace Settings

// Preference keys kept between runs.
namespace PrefUtils {

// "dbcreate" := true, once a new database has its tables.
void setIsCreatedb();
// "token" := the given text ("userlogin", "adminlogin", "jcologin", or "" on logout).
void setToken(const QString& token);

QVariant value(const QString& key);

}  // namespace PrefUtils
