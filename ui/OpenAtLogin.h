#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

namespace nuvrel {

// The "Open at login" setting: whether the desktop session starts Nuvrel in
// the background when the user logs in. Its truth is the autostart entry
// itself, so turning it off in the desktop's own session settings shows here.
class OpenAtLogin : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY changed)
    // Empty, or why the last change could not be made.
    Q_PROPERTY(QString failure READ failure NOTIFY changed)

public:
    explicit OpenAtLogin(QObject *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    QString failure() const { return m_failure; }
    // Writes or removes the entry of the app's own executable.
    Q_INVOKABLE void set(bool enabled);

signals:
    void changed();

private:
    bool m_enabled = false;
    QString m_failure;
};

} // namespace nuvrel
