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
// The distinct folders, as bytes: as stored, and each one's real path
// when a link or ".." made it differ, so that a copy is recognised however
// the folder was spelled.
QList<QByteArray> paths(const PreferencesStore &store);
// folders, then the real path of each that differs from it.
QList<QByteArray> withRealPaths(const QList<QByteArray> &folders);
// Adds folder (without a trailing slash) unless it is already there.
void add(PreferencesStore &store, const QByteArray &folder);
// Removes every stored text that stands for the same folder as text.
void remove(PreferencesStore &store, const QString &text);

// Whether path is one of the folders or lies below one.
bool holds(const QList<QByteArray> &folders, const QByteArray &path);

// What moving the group's copies could free: every copy outside the folders
// when one inside stays, every copy but the largest otherwise; nothing for
// files of a similar name, which differ.
qint64 recoverableSpace(const DuplicateGroup &group, const QList<QByteArray> &folders);

// The groups that hold a copy outside the folders, in their order, with the
// copies inside them (known by identity) unticked.
QList<DuplicateGroup> shown(const QList<DuplicateGroup> &groups, const QList<QByteArray> &folders);

} // namespace ReferenceFolders
} // namespace nuvrel
