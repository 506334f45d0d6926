#include "app/AppState.h"
#include "app/KeepRules.h"
#include "app/PathText.h"
#include "app/ReferenceFolders.h"
#include "app/model/PreferenceKeys.h"

#include <QUrl>

namespace nuvrel {
namespace {

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// The exact bytes of a local folder as a folder dialog gives it.
QByteArray localPath(const QUrl &url)
{
    return url.isLocalFile() ? QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()) : QByteArray();
}

} // namespace

QList<QByteArray> AppState::referenceFolderPaths() const
{
    return m_services.preferences ? ReferenceFolders::paths(*m_services.preferences) : QList<QByteArray>();
}

QStringList AppState::referenceFolders() const
{
    return m_services.preferences ? ReferenceFolders::texts(*m_services.preferences) : QStringList();
}

void AppState::addReferenceFolder(const QByteArray &folder)
{
    if (!m_services.preferences || folder.isEmpty())
        return;
    ReferenceFolders::add(*m_services.preferences, folder);
    emit referenceFoldersChanged();
    // Copies in it leave the selection, and groups of them only go, at once.
    if (m_duplicateScanState.hasResults())
        setDuplicateScanState(DuplicateScanState::results(
            ReferenceFolders::shown(m_duplicateScanState.payload(), referenceFolderPaths())));
}

void AppState::addReferenceFolder(const QUrl &folderUrl)
{
    addReferenceFolder(localPath(folderUrl));
}

void AppState::removeReferenceFolder(const QString &text)
{
    if (!m_services.preferences)
        return;
    ReferenceFolders::remove(*m_services.preferences, text);
    emit referenceFoldersChanged();
}

void AppState::useFolderAsReference(const QString &groupId, const QString &itemId)
{
    if (!m_duplicateScanState.hasResults())
        return;
    for (const DuplicateGroup &group : m_duplicateScanState.payload()) {
        if (group.id != groupId)
            continue;
        for (const CleanableItem &item : group.items) {
            if (item.id == QUuid(itemId)) {
                addReferenceFolder(folderOf(item.path));
                return;
            }
        }
    }
}

KeepRules AppState::chosenKeepRules() const
{
    const PreferencesStore *store = m_services.preferences.get();
    if (!store || !store->contains(PreferenceKeys::keepRules))
        return KeepRules::keepLargest();
    return KeepRules::fromStored(store->stringListValue(PreferenceKeys::keepRules));
}

void AppState::storeKeepRules(const KeepRules &rules)
{
    if (!m_services.preferences)
        return;
    m_services.preferences->setStringList(PreferenceKeys::keepRules, rules.stored());
    emit keepRulesChanged();
}

QStringList AppState::keepRules() const
{
    QStringList names;
    for (const KeepRule rule : chosenKeepRules().order)
        names.append(KeepRules::name(rule));
    return names;
}

QString AppState::keepFolder() const
{
    const QByteArray folder = chosenKeepRules().folder;
    return folder.isEmpty() ? QString() : pathText(folder);
}

void AppState::setKeepRules(const QStringList &names)
{
    KeepRules rules;
    rules.folder = chosenKeepRules().folder;
    for (const QString &name : names) {
        const std::optional<KeepRule> rule = KeepRules::fromName(name);
        if (rule && !rules.order.contains(*rule) && (*rule != KeepRule::insideFolder || !rules.folder.isEmpty()))
            rules.order.append(*rule);
    }
    if (!rules.order.contains(KeepRule::insideFolder))
        rules.folder.clear();
    storeKeepRules(rules);
}

void AppState::setKeepFolder(const QUrl &folderUrl)
{
    const QByteArray folder = localPath(folderUrl);
    if (!folder.startsWith('/'))
        return;
    KeepRules rules = chosenKeepRules();
    rules.folder = folder;
    if (!rules.order.contains(KeepRule::insideFolder))
        rules.order.append(KeepRule::insideFolder);
    storeKeepRules(rules);
}

void AppState::selectDuplicatesByRules()
{
    const KeepRules rules = chosenKeepRules();
    const QList<QByteArray> references = referenceFolderPaths();
    updateDuplicateGroups([&](QList<DuplicateGroup> &groups) {
        for (DuplicateGroup &group : groups)
            selectByRules(group, rules, references);
    });
}

} // namespace nuvrel
