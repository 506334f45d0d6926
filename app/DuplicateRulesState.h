#pragma once

#include "app/KeepRules.h"
#include "platform/PreferencesStore.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <memory>

namespace nuvrel {

// What decides which copies of duplicates may go, as the user set it and
// the settings keep it: the reference folders, whose copies are never ticked
// or moved (ReferenceFolders.h), and the rules "Select by Rules" follows
// (KeepRules.h). Without a settings store nothing is kept.
class DuplicateRulesState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList referenceFolders READ referenceFolders NOTIFY referenceFoldersChanged)
    // The rules in order, as KeepRule values; Keep Largest's until chosen.
    // keepFolder is the path text of insideFolder's.
    Q_PROPERTY(QList<int> keepRules READ keepRules NOTIFY keepRulesChanged)
    Q_PROPERTY(QString keepFolder READ keepFolder NOTIFY keepRulesChanged)

public:
    DuplicateRulesState(std::shared_ptr<PreferencesStore> preferences, QObject *parent);

    QList<QByteArray> referenceFolderPaths() const;
    QStringList referenceFolders() const;
    void addReferenceFolder(const QByteArray &folder);
    // A local folder as a folder dialog gives it.
    Q_INVOKABLE void addReferenceFolder(const QUrl &folderUrl);
    // text is one of the stored texts of referenceFolders.
    Q_INVOKABLE void removeReferenceFolder(const QString &text);

    KeepRules chosen() const;
    QList<int> keepRules() const;
    QString keepFolder() const;
    // Values that are no KeepRule and repeated ones are dropped; insideFolder
    // stays only with a folder.
    Q_INVOKABLE void setKeepRules(const QList<int> &rules);
    // Sets the folder of inside-folder, adding the rule last if missing.
    Q_INVOKABLE void setKeepFolder(const QUrl &folderUrl);

signals:
    void referenceFoldersChanged();
    void keepRulesChanged();

private:
    void store(const KeepRules &rules);

    std::shared_ptr<PreferencesStore> m_preferences;
};

} // namespace nuvrel
