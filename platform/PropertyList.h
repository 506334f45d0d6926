#pragma once

#include <QByteArray>
#include <QVariant>
#include <optional>

namespace nuvrel {

// Files larger than this are not property lists we read.
constexpr qint64 maxPropertyListBytes = 8 * 1024 * 1024;

// Parses an XML or binary property list into Qt values: a dictionary becomes
// QVariantMap, an array QVariantList, a string QString, an integer qint64, a
// boolean bool, a real double, a date a QDateTime in UTC and data a
// QByteArray. Nothing when the document is not a well-formed property list or
// is nested or fans out beyond what is safe to parse.
std::optional<QVariant> parsePropertyList(const QByteArray &document);

// Reads a regular file of at most maxPropertyListBytes and parses it.
std::optional<QVariant> readPropertyList(const QByteArray &path);

// The root dictionary of the property list at path; nothing when the file
// cannot be read or parsed or its root is not a dictionary.
std::optional<QVariantMap> readPropertyListDictionary(const QByteArray &path);

} // namespace nuvrel
