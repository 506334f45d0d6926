#pragma once

#include "app/model/DuplicateGroup.h"
#include "platform/PreferencesStore.h"

namespace nuvrel {

// Folders whose files are kept as they are, such as a backup or a photo
// archive: a copy inside one is never ticked and never moved, and a group of
// duplicates made only of such copies is not shown. Stored under
// "duplicates_referenceFolders" as path texts (see PathText.h), so that any
// bytes come back as they were.
namespace ReferenceFolders {

// The stored texts, in stored order.
QStringList texts(const PreferencesStore &store);
// The distinct folders, as bytes.
QList<QByteArray> paths(const PreferencesStore &store);
// Adds folder (without a trailing slash) unless it is already there.
void add(PreferencesStore &store, const QByteArray &folder);
// Removes every stored text that stands for the same folder as text.
void remove(PreferencesStore &store, const QString &text);

// Whether path is one of the folders or lies below one.
bool holds(const QList<QByteArray> &folders, const QByteArray &path);

// The groups that hold a copy outside the folders, in their order, with the
// copies inside them unticked.
QList<DuplicateGroup> shown(const QList<DuplicateGroup> &groups, const QList<QByteArray> &folders);

} // namespace ReferenceFolders
} // namespace nuvrel
