#pragma once

#include "app/model/DuplicateGroup.h"
#include "platform/PreferencesStore.h"

#include <QSet>

namespace nuvrel {

// The paths every scan leaves out, stored under "exclusions_paths" as path
// texts (see PathText.h), so that any bytes come back as they were.
namespace ExclusionList {

// The stored texts, in stored order.
QStringList texts(const PreferencesStore &store);
// The distinct paths, as bytes.
QList<QByteArray> paths(const PreferencesStore &store);
// Adds path (without a trailing slash) unless it is already there.
void add(PreferencesStore &store, const QByteArray &path);
// Removes every stored text that stands for the same path as text.
void remove(PreferencesStore &store, const QString &text);

// Whether inner is outer itself or lies below it.
bool isWithin(const QByteArray &inner, const QByteArray &outer);

// Whether a finding at path is left out: it is an excluded path, lies
// below one, or holds one (removing it would remove the excluded path),
// each known by identity (IdentifiedPaths.h), however it was spelled.
bool excludes(const QList<QByteArray> &excluded, const QByteArray &path);

// The findings that are not left out, in their order.
QList<CleanableItem> without(const QList<CleanableItem> &items, const QList<QByteArray> &excluded);
// The groups without excluded copies; a group left with one copy goes.
QList<DuplicateGroup> without(const QList<DuplicateGroup> &groups, const QList<QByteArray> &excluded);

} // namespace ExclusionList
} // namespace nuvrel
