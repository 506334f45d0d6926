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
// must never read as true). The file is read only when it is a regular file
// of at most maxFileBytes; anything else (a FIFO, a link to a device, a huge
// file) is left alone and the store keeps this session's values in memory,
// which it says once on standard error. A regular file that cannot be parsed
// starts the store empty; it is renamed to "<file>.corrupt-<time>" only when
// something is written, so reading never renames anything. Safe to use from
// several threads.
class PreferencesStore
{
public:
    // ~/.config/Nuvrel/Nuvrel.conf for the real user.
    static QString defaultFilePath();

    static constexpr qint64 maxFileBytes = 1024 * 1024;

    explicit PreferencesStore(const QString &filePath);

    // Where the settings are kept: what else Nuvrel keeps lives beside it.
    const QString &filePath() const { return m_filePath; }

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

    // Whether the last value set reached the file (a store that keeps its
    // values in memory, or a file that could not be written, did not).
    bool lastWriteSaved() const;

private:
    QVariant read(const QString &key) const;
    void write(const QString &key, const QVariant &value);

    mutable QMutex m_mutex;
    QString m_filePath;
    std::unique_ptr<QSettings> m_settings;
    // Set while this session's values live only in m_memory: the file is not
    // one to read, or could not be parsed and is moved aside at the first
    // write (m_movePending), or could not be moved aside.
    bool m_detached = false;
    bool m_movePending = false;
    bool m_lastWriteSaved = true;
    QVariantMap m_memory;
};

} // namespace nuvrel
