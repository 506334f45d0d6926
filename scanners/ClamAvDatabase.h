#pragma once

#include <QByteArray>
#include <optional>

namespace nuvrel {

// ClamAV's signature databases (daily.cvd, daily.cld) open with a header of
// this many bytes: "ClamAV-VDB:" and colon-separated fields, padded.
constexpr qsizetype clamAvHeaderBytes = 512;

// The database version, the header's third field; 0 when that field is not
// a plain decimal number. Nothing when the bytes are not a whole header.
std::optional<qint64> clamAvDatabaseVersion(const QByteArray &head);

// The header of the database file at path (a regular file, not a link);
// nothing when it cannot be read whole.
std::optional<QByteArray> readClamAvHeader(const QByteArray &path);

} // namespace nuvrel
