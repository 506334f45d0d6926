#include "app/Exclusions.h"
#include "app/ExclusionList.h"
#include "app/PathText.h"
#include "platform/ItemPath.h"
#include "platform/ScanRoots.h"

#include <QUrl>

namespace nuvrel {
namespace {

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

} // namespace

Exclusions::Exclusions(std::shared_ptr<PreferencesStore> preferences, const Locations &locations, QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences)), m_locations(locations)
{}

QStringList Exclusions::texts() const
{
    return m_preferences ? ExclusionList::texts(*m_preferences) : QStringList();
}

QList<QByteArray> Exclusions::paths() const
{
    return m_preferences ? ExclusionList::paths(*m_preferences) : QList<QByteArray>();
}

void Exclusions::add(const QByteArray &path)
{
    if (!m_preferences || path.isEmpty())
        return;
    const QStringList before = texts();
    ExclusionList::add(*m_preferences, path);
    if (texts() == before)
        return;
    emit pathsChanged();
    emit added(paths());
}

void Exclusions::add(const QUrl &folderUrl)
{
    add(localPath(folderUrl));
}

void Exclusions::remove(const QString &text)
{
    if (!m_preferences)
        return;
    const QStringList before = texts();
    ExclusionList::remove(*m_preferences, text);
    if (texts() != before)
        emit pathsChanged();
}

void Exclusions::excludeItem(const CleanableItem &item, bool folder)
{
    if (!folder)
        add(item.path);
    else if (offersFolderOf(item.path))
        add(folderOf(item.path));
}

bool Exclusions::offersFolderOf(const QByteArray &path) const
{
    const QByteArray folder = folderOf(path);
    if (isSystemFolder(folder, m_locations) || isSameOrInside(resolvedPath(m_locations.home), resolvedPath(folder)))
        return false;
    for (const char *shared : {"/tmp", "/var/tmp"}) {
        if (resolvedPath(folder) == resolvedPath(m_locations.inSystem(shared)))
            return false;
    }
    return true;
}

bool Exclusions::offersFolderOf(const QString &pathText) const
{
    return offersFolderOf(pathFromText(pathText));
}

} // namespace nuvrel
