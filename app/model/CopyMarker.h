#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace nuvrel {

// The name a copy was made from: "Report (1).pdf", "Report copy 2.pdf",
// "Report - Copy.pdf", "Report (another copy).pdf" and "Copy of Report.pdf"
// all come from "Report.pdf". The marker ends the name's stem (the name
// without its last extension, or without its last two: "archive (1).tar.gz")
// or, for "Copy of ", starts it, in any case. Nothing when the name carries
// no marker: a plain trailing number ("track 02.mp3", "file 2.dat") is part
// of a name, not a copy's mark. Works on the bytes, so a name that is not
// UTF-8 is read as well as any other.
std::optional<QByteArray> nameWithoutCopyMarker(QByteArrayView fileName);

inline bool hasCopyMarker(QByteArrayView fileName)
{
    return nameWithoutCopyMarker(fileName).has_value();
}

} // namespace nuvrel
