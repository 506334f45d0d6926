#pragma once

#include "platform/PreferencesStore.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace nuvrel {

// The paths every security review leaves out, as the Ignored sheet shows
// and edits them.
class ProtectionIgnores : public QObject
{
    Q_OBJECT
    // As stored (path texts), in stored order.
    Q_PROPERTY(QStringList paths READ paths NOTIFY pathsChanged)

public:
    ProtectionIgnores(std::shared_ptr<PreferencesStore> preferences, QObject *parent);

    QStringList paths() const;
    void add(const QByteArray &path);
    // path is one of the stored texts of paths.
    Q_INVOKABLE void unignore(const QString &path);

signals:
    void pathsChanged();

private:
    void changeWith(const std::function<void(PreferencesStore &)> &change);

    std::shared_ptr<PreferencesStore> m_preferences;
};

} // namespace nuvrel
