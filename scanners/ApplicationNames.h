#pragma once

#include "platform/Locations.h"

#include <QHash>
#include <QString>
#include <optional>

namespace nuvrel {

// An installed application as a person knows it.
struct KnownApplication
{
    QString name; // "Visual Studio Code"
    QString icon; // its desktop entry's Icon; empty when none
};

// Names the folders applications leave in the home after the application
// they belong to, from the desktop entries of the system, the user and the
// Flatpak installations. Read once; look up many folders with one object.
class ApplicationNames
{
public:
    explicit ApplicationNames(const Locations &locations);

    // The application a folder named folderName belongs to. Tried in turn,
    // letter case aside: a desktop entry's ID (a Flatpak ID among them), its
    // StartupWMClass, the program its Exec runs, and the last part of a
    // reverse-DNS ID. Nothing for a folder no application claims.
    std::optional<KnownApplication> find(const QByteArray &folderName) const;
    // The first of the IDs that an installed application has ("firefox-esr",
    // "firefox"): for folders whose name is not the application's.
    std::optional<KnownApplication> findAny(const QList<QByteArray> &ids) const;

private:
    void add(const QByteArray &id, const QByteArray &bytes);

    // Lower-case keys, one table per way of matching, in the order tried.
    QHash<QString, KnownApplication> m_byId;
    QHash<QString, KnownApplication> m_byWindowClass;
    QHash<QString, KnownApplication> m_byProgram;
    QHash<QString, KnownApplication> m_byIdTail;
};

} // namespace nuvrel
