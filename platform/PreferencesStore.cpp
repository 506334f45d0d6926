#include "platform/PreferencesStore.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>
#include <cerrno>
#include <cmath>
#include <sys/stat.h>

namespace nuvrel {
namespace {

std::unique_ptr<QSettings> openSettings(const QString &filePath)
{
    return std::make_unique<QSettings>(filePath, QSettings::IniFormat);
}

// QSettings passes over lines it cannot parse and would drop them on the next
// write, so a file with content but not a single readable key counts as
// corrupt as well.
bool looksCorrupt(const QSettings &settings, const QString &filePath)
{
    if (settings.status() != QSettings::NoError)
        return true;
    if (!settings.allKeys().isEmpty())
        return false;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false; // absent: a fresh installation
    return !file.readAll().trimmed().isEmpty();
}

enum class FileState { absent, readable, refused };

// Whether the settings file may be handed to QSettings, which reads it whole
// and blocking: only a regular file (a link to one is fine) within the cap.
FileState stateOf(const QString &filePath)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(filePath).constData(), &status) != 0)
        return errno == ENOENT ? FileState::absent : FileState::refused;
    return S_ISREG(status.st_mode) && status.st_size <= PreferencesStore::maxFileBytes ? FileState::readable
                                                                                       : FileState::refused;
}

// Keeps a damaged file for the user instead of writing over it.
bool moveAside(const QString &filePath)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    const QString base = filePath + QStringLiteral(".corrupt-") + stamp;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString backup = attempt == 0 ? base : base + QLatin1Char('-') + QString::number(attempt);
        if (QFileInfo::exists(backup))
            continue;
        return QDir().rename(filePath, backup);
    }
    return false;
}

// "true" is what QSettings writes for true in an INI file; a number other
// than 0 is true as well. Everything else ("no", "yes", "TRUE") is false.
bool isTrue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toDouble() != 0;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text == QLatin1String("true"))
            return true;
        bool isNumber = false;
        const double number = text.toDouble(&isNumber);
        return isNumber && !std::isnan(number) && number != 0;
    }
    default:
        return false;
    }
}

} // namespace

QString PreferencesStore::defaultFilePath()
{
    // $XDG_CONFIG_HOME, or ~/.config.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Nuvrel/Nuvrel.conf");
}

PreferencesStore::PreferencesStore(const QString &filePath) : m_filePath(filePath)
{
    const FileState state = stateOf(filePath);
    if (state == FileState::refused) {
        qWarning().noquote() << QStringLiteral("Nuvrel: the settings file %1 is not a regular file of at most %2 bytes;"
                                               " it is left alone and settings last only this session.")
                                    .arg(filePath)
                                    .arg(maxFileBytes);
        m_detached = true;
        return;
    }
    m_settings = openSettings(filePath);
    if (state == FileState::absent || !looksCorrupt(*m_settings, filePath))
        return;
    // Damaged: start empty, and keep the file until something is written.
    m_settings.reset();
    m_detached = true;
    m_movePending = true;
}

QVariant PreferencesStore::read(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    if (m_detached)
        return m_memory.value(key);
    return m_settings->value(key);
}

void PreferencesStore::write(const QString &key, const QVariant &value)
{
    QMutexLocker lock(&m_mutex);
    if (m_movePending) {
        m_movePending = false;
        // The damaged file cannot be moved: keep this session's settings in
        // memory rather than overwrite it.
        if (moveAside(m_filePath)) {
            m_settings = openSettings(m_filePath);
            m_detached = false;
        }
    }
    if (m_detached) {
        m_memory.insert(key, value);
        m_lastWriteSaved = false;
        return;
    }
    m_settings->setValue(key, value);
    // Written at once: another process (or a crash) must not lose it.
    m_settings->sync();
    m_lastWriteSaved = m_settings->status() == QSettings::NoError;
}

bool PreferencesStore::lastWriteSaved() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastWriteSaved;
}

bool PreferencesStore::boolValue(const QString &key) const
{
    return isTrue(read(key));
}

QString PreferencesStore::stringValue(const QString &key, const QString &fallback) const
{
    const QVariant value = read(key);
    return value.typeId() == QMetaType::QString ? value.toString() : fallback;
}

std::optional<QDateTime> PreferencesStore::dateValue(const QString &key) const
{
    const QVariant value = read(key);
    if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid())
        return std::nullopt;
    return value.toDateTime();
}

QStringList PreferencesStore::stringListValue(const QString &key) const
{
    const QVariant value = read(key);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return {};
    QStringList strings;
    for (const QVariant &element : value.toList()) {
        if (element.typeId() != QMetaType::QString)
            return {};
        strings.append(element.toString());
    }
    return strings;
}

bool PreferencesStore::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_detached ? m_memory.contains(key) : m_settings->contains(key);
}

void PreferencesStore::setBool(const QString &key, bool value)
{
    write(key, value);
}

void PreferencesStore::setString(const QString &key, const QString &value)
{
    write(key, value);
}

void PreferencesStore::setDate(const QString &key, const QDateTime &value)
{
    write(key, value);
}

void PreferencesStore::setStringList(const QString &key, const QStringList &value)
{
    // NOTE: an INI file reads a one-element QStringList back as a plain
    // string; a QVariantList of one element is stored with its type.
    QVariantList list;
    list.reserve(value.size());
    for (const QString &string : value)
        list.append(string);
    write(key, list);
}

} // namespace nuvrel
