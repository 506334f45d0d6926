#include "app/DuplicateRulesState.h"
#include "app/PathText.h"
#include "app/ReferenceFolders.h"
#include "app/model/PreferenceKeys.h"

namespace nuvrel {

DuplicateRulesState::DuplicateRulesState(std::shared_ptr<PreferencesStore> preferences, QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences))
{}

QList<QByteArray> DuplicateRulesState::referenceFolderPaths() const
{
    return m_preferences ? ReferenceFolders::paths(*m_preferences) : QList<QByteArray>();
}

QStringList DuplicateRulesState::referenceFolders() const
{
    return m_preferences ? ReferenceFolders::texts(*m_preferences) : QStringList();
}

void DuplicateRulesState::addReferenceFolder(const QByteArray &folder)
{
    if (!m_preferences || folder.isEmpty())
        return;
    ReferenceFolders::add(*m_preferences, folder);
    emit referenceFoldersChanged();
}

void DuplicateRulesState::addReferenceFolder(const QUrl &folderUrl)
{
    addReferenceFolder(localPath(folderUrl));
}

void DuplicateRulesState::removeReferenceFolder(const QString &text)
{
    if (!m_preferences)
        return;
    ReferenceFolders::remove(*m_preferences, text);
    emit referenceFoldersChanged();
}

KeepRules DuplicateRulesState::chosen() const
{
    if (!m_preferences || !m_preferences->contains(PreferenceKeys::keepRules))
        return KeepRules::keepLargest();
    return KeepRules::fromStored(m_preferences->stringListValue(PreferenceKeys::keepRules));
}

void DuplicateRulesState::store(const KeepRules &rules)
{
    if (!m_preferences)
        return;
    m_preferences->setStringList(PreferenceKeys::keepRules, rules.stored());
    emit keepRulesChanged();
}

QList<int> DuplicateRulesState::keepRules() const
{
    QList<int> values;
    for (const KeepRule rule : chosen().order)
        values.append(int(rule));
    return values;
}

QString DuplicateRulesState::keepFolder() const
{
    const QByteArray folder = chosen().folder;
    return folder.isEmpty() ? QString() : pathText(folder);
}

void DuplicateRulesState::setKeepRules(const QList<int> &values)
{
    KeepRules rules;
    rules.folder = chosen().folder;
    for (const int value : values) {
        // insideFolder is the last rule.
        if (value < 0 || value > int(KeepRule::insideFolder))
            continue;
        const auto rule = KeepRule(value);
        if (!rules.order.contains(rule) && (rule != KeepRule::insideFolder || !rules.folder.isEmpty()))
            rules.order.append(rule);
    }
    if (!rules.order.contains(KeepRule::insideFolder))
        rules.folder.clear();
    store(rules);
}

void DuplicateRulesState::setKeepFolder(const QUrl &folderUrl)
{
    const QByteArray folder = localPath(folderUrl);
    if (!folder.startsWith('/'))
        return;
    KeepRules rules = chosen();
    rules.folder = folder;
    if (!rules.order.contains(KeepRule::insideFolder))
        rules.order.append(KeepRule::insideFolder);
    store(rules);
}

} // namespace nuvrel
