#pragma once

#include "platform/PreferencesStore.h"

#include <QObject>
#include <QtQml/qqml.h>
#include <memory>

namespace nuvrel {

// One preference key bound to controls. Shows `screenDefault` while the key
// has never been written and writes the key only through set(), which the
// controls call when the user changes them. Every binding of the same key
// follows a write at once, whichever window made it.
class PreferenceBinding : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(bool isWritten READ isWritten NOTIFY valueChanged)

public:
    explicit PreferenceBinding(QObject *parent = nullptr);

    QString key() const { return m_key; }
    void setKey(const QString &key);
    bool isWritten() const;

signals:
    void keyChanged();
    void valueChanged();

protected:
    // The store of the application's one AppState; null before it exists.
    std::shared_ptr<PreferencesStore> store() const;
    // Tells every binding of this key that its value changed.
    void announceWrite();

private:
    QString m_key;
};

class BoolPreference : public PreferenceBinding
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool screenDefault READ screenDefault WRITE setScreenDefault NOTIFY valueChanged)
    Q_PROPERTY(bool value READ value NOTIFY valueChanged)

public:
    using PreferenceBinding::PreferenceBinding;
    bool screenDefault() const { return m_screenDefault; }
    void setScreenDefault(bool value);
    bool value() const;
    Q_INVOKABLE void set(bool value);

private:
    bool m_screenDefault = false;
};

class StringPreference : public PreferenceBinding
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString screenDefault READ screenDefault WRITE setScreenDefault NOTIFY valueChanged)
    Q_PROPERTY(QString value READ value NOTIFY valueChanged)

public:
    using PreferenceBinding::PreferenceBinding;
    QString screenDefault() const { return m_screenDefault; }
    void setScreenDefault(const QString &value);
    QString value() const;
    Q_INVOKABLE void set(const QString &value);

private:
    QString m_screenDefault;
};

} // namespace nuvrel
