/*
 * Connects QML controls to keys in the preferences store of the app's one state. A read returns
 * the key's screen default from PreferenceKeys until the store holds the key. A write goes through
 * set(), which stores the value and then broadcasts the key through a process-wide hub, so every
 * binding of that key, in any window, emits valueChanged. The dark-mode key is also refreshed from
 * the appearance object's own signal.
 */
#include "PreferenceBinding.h"

#include "QmlAppState.h"

namespace nuvrel {
namespace {

// Carries "key K was written" from the binding that wrote it to all others.
class WriteHub : public QObject
{
    Q_OBJECT

signals:
    void written(const QString &key);
};

WriteHub &hub()
{
    // One instance is created on first use and shared by every binding in the process.
    static WriteHub instance;
    return instance;
}

} // namespace

PreferenceBinding::PreferenceBinding(QObject *parent) : QObject(parent)
{
    // Every binding hears every write and keeps only those that name its own key.
    connect(&hub(), &WriteHub::written, this, [this](const QString &key) {
        if (key == m_key)
            emit valueChanged();
    });
    // The appearance choice is stored by the application state itself.
    if (AppState *state = QmlAppState::instance()) {
        // The state is looked up only here, so a binding created before the state exists does not
        // follow appearance changes.
        connect(state->appearance(), &Appearance::isDarkChanged, this, [this] {
            if (m_key == PreferenceKeys::isDarkMode.name)
                emit valueChanged();
        });
    }
}

void PreferenceBinding::setKey(const QString &key)
{
    if (m_key == key)
        return;
    m_key = key;
    emit keyChanged();
    // A new key means a new value, so value and isWritten are both read again.
    emit valueChanged();
}

bool PreferenceBinding::isWritten() const
{
    const auto preferences = store();
    // A missing store or an empty key counts as unwritten, so value falls back to the screen
    // default.
    return preferences && !m_key.isEmpty() && preferences->contains(m_key);
}

const PreferenceKeys::Entry *PreferenceBinding::entry() const
{
    // This is a linear search of the table, and the first row with a matching name wins.
    for (const PreferenceKeys::Entry &row : PreferenceKeys::all()) {
        if (row.name == m_key)
            return &row;
    }
    return nullptr;
}

std::shared_ptr<PreferencesStore> PreferenceBinding::store() const
{
    AppState *state = QmlAppState::instance();
    return state ? state->services().preferences : nullptr;
}

void PreferenceBinding::announceWrite()
{
    emit hub().written(m_key);
}

bool BoolPreference::screenDefault() const
{
    const PreferenceKeys::Entry *row = entry();
    // A key that is missing from the table reads as false.
    return row && row->screenDefault.toBool();
}

bool BoolPreference::value() const
{
    // store() is called again here and is expected to be non-null, because isWritten just found
    // it.
    return isWritten() ? store()->boolValue(key()) : screenDefault();
}

void BoolPreference::set(bool value)
{
    const auto preferences = store();
    // Without a store or a key, nothing is written and nothing is announced.
    if (!preferences || key().isEmpty())
        return;
    preferences->setBool(key(), value);
    // The announcement comes after the store write, so every listener reads the new value.
    announceWrite();
}

QString StringPreference::screenDefault() const
{
    const PreferenceKeys::Entry *row = entry();
    return row ? row->screenDefault.toString() : QString();
}

QString StringPreference::value() const
{
    // The screen default is also passed as the store's own fallback.
    return isWritten() ? store()->stringValue(key(), screenDefault()) : screenDefault();
}

QStringList StringPreference::choices() const
{
    const PreferenceKeys::Entry *row = entry();
    // A key that is missing from the table offers no choices.
    return row ? row->choices : QStringList();
}

void StringPreference::set(const QString &value)
{
    const auto preferences = store();
    if (!preferences || key().isEmpty())
        return;
    preferences->setString(key(), value);
    announceWrite();
}

} // namespace nuvrel

#include "PreferenceBinding.moc"
