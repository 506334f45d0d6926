#pragma once

#include "platform/PreferencesStore.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace nuvrel::StoredPathList {

// A list of absolute paths kept in the settings under key as path texts (see
// PathText.h), so that any bytes come back as they were. Paths are stored and
// compared without a trailing slash.

// The stored texts, in stored order.
QStringList texts(const PreferencesStore &store, const QString &key);
// The distinct absolute paths, as bytes.
QList<QByteArray> paths(const PreferencesStore &store, const QString &key);
// Adds path unless it is relative or already there.
void add(PreferencesStore &store, const QString &key, const QByteArray &path);
// Removes every stored text that stands for the same path as text.
void remove(PreferencesStore &store, const QString &key, const QString &text);

} // namespace nuvrel::StoredPathList
