#pragma once

#include "app/model/CleanableItem.h"
#include "platform/Locations.h"
#include "platform/PreferencesStore.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace nuvrel {

// The exclusion list: every scan leaves these paths out, and adding one
// takes it out of the current results at once (through added).
class Exclusions : public QObject
{
    Q_OBJECT
    // The list as stored (path texts), in stored order.
    Q_PROPERTY(QStringList paths READ texts NOTIFY pathsChanged)

public:
    Exclusions(std::shared_ptr<PreferencesStore> preferences, const Locations &locations, QObject *parent);

    QStringList texts() const;
    // The distinct paths, as bytes.
    QList<QByteArray> paths() const;
    void add(const QByteArray &path);
    // A local folder as a folder dialog gives it.
    Q_INVOKABLE void add(const QUrl &folderUrl);
    // text is one of the stored texts of paths.
    Q_INVOKABLE void remove(const QString &text);
    // Excludes item's own path, or with folder the folder that holds it
    // when offersFolderOf allows.
    void excludeItem(const CleanableItem &item, bool folder);
    // Whether "Exclude Folder" may take the folder that holds path: never a
    // system folder, the shared temporary folders, the home or a folder
    // holding it, which would hide far more than the user sees.
    bool offersFolderOf(const QByteArray &path) const;
    // The same for a path as a row shows it.
    Q_INVOKABLE bool offersFolderOf(const QString &pathText) const;

signals:
    void pathsChanged();
    // After a path was added; excluded is the whole list.
    void added(const QList<QByteArray> &excluded);

private:
    std::shared_ptr<PreferencesStore> m_preferences;
    Locations m_locations;
};

} // namespace nuvrel
