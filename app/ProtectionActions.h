#pragma once

#include <QObject>

namespace nuvrel {

class AppState;
class ProtectionState;

// What a finding's menu offers beyond revealing it: move it to the Trash,
// ignore it, and the desktop's own places to act on it (a browser's
// extension settings, the software updater). Findings are named by id.
class ProtectionActions : public QObject
{
    Q_OBJECT
    // Whether the desktop has a software updater that openSoftwareUpdate opens.
    Q_PROPERTY(bool canOpenSoftwareUpdate READ canOpenSoftwareUpdate CONSTANT)

public:
    ProtectionActions(AppState &app, ProtectionState &protection);

    Q_INVOKABLE void trash(const QString &id);
    Q_INVOKABLE void ignore(const QString &id);
    Q_INVOKABLE void openBrowserExtensionSettings(const QString &browser);
    bool canOpenSoftwareUpdate() const;
    // Opens the desktop's software updater on its updates page, if it has one.
    Q_INVOKABLE void openSoftwareUpdate();

private:
    AppState &m_app;
    ProtectionState &m_protection;
};

} // namespace nuvrel
