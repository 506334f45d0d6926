#pragma once

#include "platform/PreferencesStore.h"

#include <QSet>

namespace nuvrel {

// The paths left out of every security review, stored under
// "protection_ignoredPaths" as path texts (see PathText.h). Two texts that
// stand for the same bytes are one path.
namespace IgnoreList {

// The stored texts, in stored order.
QStringList texts(const PreferencesStore &store);
// The distinct paths, as bytes.
QSet<QByteArray> paths(const PreferencesStore &store);
// Adds path unless it is already there, keeping the order of the others.
void add(PreferencesStore &store, const QByteArray &path);
// Removes every stored text that stands for the same path as text; writes
// the list back even when nothing matched.
void remove(PreferencesStore &store, const QString &text);

} // namespace IgnoreList
} // namespace nuvrel
