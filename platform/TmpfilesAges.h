#pragma once

#include "platform/Locations.h"

#include <QByteArray>
#include <QMap>
#include <optional>

namespace nuvrel {

// An age field of tmpfiles.d ("10d", "1w", "12h", "30min", "1h30m", "500ms",
// a bare number of seconds) in milliseconds. Nothing for "-" and for text
// that is not an age; a "~" or an "abcm:" prefix is passed over.
std::optional<qint64> parseTmpfilesAge(const QByteArray &field);

// The clean-up age that each path's first line in one tmpfiles.d file
// gives, for the line types that carry one (d, D, e, v, q, Q, C, with any
// modifiers). A line without an age ("-") maps its path to nothing; later
// lines for the same path are passed over, as systemd-tmpfiles does.
QMap<QByteArray, std::optional<qint64>> parseTmpfilesAges(const QByteArray &config);

// How long the entries of the shared temporary folders must have gone
// untouched before they may be cleaned, in milliseconds.
struct TempFolderAges
{
    static constexpr qint64 kDay = 86'400'000;
    qint64 tmp = 10 * kDay;
    qint64 varTmp = 30 * kDay;
};

// The ages that tmpfiles.d under the system root gives /tmp and /var/tmp:
// the files of /usr/lib/tmpfiles.d and /etc/tmpfiles.d are read in the
// order of their names, an /etc file replacing the /usr/lib one of the same
// name (a link to /dev/null there masks it). A folder that no line gives an
// age keeps the default: 10 days for /tmp, 30 days for /var/tmp.
TempFolderAges readTempFolderAges(const Locations &locations);

} // namespace nuvrel
