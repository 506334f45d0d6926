#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace nuvrel {

// One installed Flatpak application as "flatpak list" reports it.
struct FlatpakApplication
{
    QByteArray identifier; // reverse-DNS, checked: safe as an argument and a file name
    QString name;
    qint64 size = 0;
    bool perUser = false; // false: the system-wide installation
};

// What "flatpak list" is asked for: applications only, tab-separated
// columns in the order the parser reads them, never shortened.
QList<QByteArray> flatpakListArguments();

// The applications of the per-user and the system installation, in the
// order listed. Lines that cannot be read, and applications of other
// installations, are passed over.
QList<FlatpakApplication> parseFlatpakList(const QByteArray &output);

// A size as flatpak prints it ("3.0 MB", "512 bytes", "1.2 GB"), with any
// separator between number and unit (a no-break space, or "?" when the
// locale cannot show one). Nothing for anything else.
std::optional<qint64> parseFlatpakSize(QByteArray text);

// Whether text is a well-formed application identifier: dot-separated
// parts of letters, digits, "_" and "-", not starting with "-".
bool isFlatpakIdentifier(const QByteArray &text);

} // namespace nuvrel
