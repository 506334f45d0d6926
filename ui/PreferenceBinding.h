#pragma once

#include "app/model/PreferenceKeys.h"
#include "platform/PreferencesStore.h"

#include <QObject>
#include <QtQml/qqml.h>
#include <memory>

namespace nuvrel {

// One preference key bound to controls. Shows the key's screen default (from
// the table of keys) while the key has never been written, and writes the
// key only through set(), which the controls call when the user changes
// them. Every binding of the same key follows a write at once, whichever
// window made it.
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
    // The key's row of the table; null for a key the table lacks.
    const PreferenceKeys::Entry *entry() const;
    // The store of the application's one AppState; null before it exists.
    std::shared_ptr<PreferencesStore> store() const;
    // Tells every binding of this key that its value changed.
    void announceWrite();

private:
    QString m_key;
};

// The bases are named in full so the QML type registrar finds them.
class BoolPreference : public nuvrel::PreferenceBinding
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool value READ value NOTIFY valueChanged)

public:
    using PreferenceBinding::PreferenceBinding;
    bool screenDefault() const;
    bool value() const;
    Q_INVOKABLE void set(bool value);
};

class StringPreference : public nuvrel::PreferenceBinding
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString value READ value NOTIFY valueChanged)
    // The values the settings offer for this key, in menu order.
    Q_PROPERTY(QStringList choices READ choices NOTIFY keyChanged)

public:
    using PreferenceBinding::PreferenceBinding;
    QString screenDefault() const;
    QString value() const;
    QStringList choices() const;
    Q_INVOKABLE void set(const QString &value);
};

} // namespace nuvrel
