#pragma once

#include <QDateTime>
#include <QMutex>
#include <QSettings>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace nuvrel {

// The per-user preferences store: typed key–value pairs in an INI file.
// Reads follow strict rules instead of Qt's loose conversions (the text "no"
// must never read as true). A file that cannot be read or parsed is renamed
// to "<file>.corrupt-<time>" and the store starts empty. Safe to use from
// several threads.
class PreferencesStore
{
public:
    // ~/.config/Nuvrel/Nuvrel.conf for the real user.
    static QString defaultFilePath();

    explicit PreferencesStore(const QString &filePath);

    // false when unwritten; true only for what the store writes for true.
    bool boolValue(const QString &key) const;
    // fallback when unwritten or not a string.
    QString stringValue(const QString &key, const QString &fallback) const;
    // nothing when unwritten or not a date.
    std::optional<QDateTime> dateValue(const QString &key) const;
    // empty when unwritten or not a list of strings.
    QStringList stringListValue(const QString &key) const;
    bool contains(const QString &key) const;

    void setBool(const QString &key, bool value);
    void setString(const QString &key, const QString &value);
    void setDate(const QString &key, const QDateTime &value);
    void setStringList(const QString &key, const QStringList &value);

private:
    QVariant read(const QString &key) const;
    void write(const QString &key, const QVariant &value);

    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
    // Set when a damaged file could not be moved aside: this session's
    // values then live only in m_memory, and the file is left as it is.
    bool m_detached = false;
    QVariantMap m_memory;
};

} // namespace nuvrel
