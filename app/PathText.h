#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace nuvrel {

// A path as one line of text that can be stored and shown and that gives
// back exactly the same bytes. A path that is valid UTF-8 without control
// characters or line separators is its own text; any other path (and one
// that itself starts with "file://") becomes a file URL with every byte
// outside the unreserved characters and "/" percent-encoded, so that no byte
// is lost to a replacement character and no line break reaches a report.
QString pathText(const QByteArray &path);
// The bytes of a text made by pathText; other text is taken as UTF-8.
QByteArray pathFromText(const QString &text);

// The file URL of a path, every byte kept (percent-encoded as needed).
QUrl fileUrl(const QByteArray &path);
// The exact bytes of a local file URL's path (as a folder dialog gives it),
// or nothing for any other URL.
QByteArray localPath(const QUrl &url);

// text with every control character and line or paragraph separator
// replaced by U+FFFD, so that it stays on one line.
QString singleLine(const QString &text);

// The folder that holds path, decoded for display on one line (lossy where
// the bytes are not UTF-8): "/home/me/Documents" for
// "/home/me/Documents/report.pdf", "/" for "/report.pdf", empty for a bare
// name.
QString folderText(const QByteArray &path);

} // namespace nuvrel
