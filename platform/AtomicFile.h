#pragma once

#include <QByteArray>

namespace nuvrel {

// Replaces the file at path with content in one step: the content goes to a
// new file beside it, is flushed to disk and then renamed over the old name,
// so a reader sees either the old file or the whole new one, never a part.
// A file already there keeps its permissions; a new one gets the usual
// 0666 less the umask. A link at path is replaced, not written through. On
// failure nothing at path changes and no temporary file is left behind.
bool writeFileAtomically(const QByteArray &path, const QByteArray &content);

} // namespace nuvrel
