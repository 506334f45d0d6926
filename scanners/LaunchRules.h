#pragma once

#include "app/model/CleanableItem.h"
#include "platform/Locations.h"

#include <QStringList>
#include <optional>

namespace nuvrel {

// What the launch rules say about the program something starts by itself:
// a program in a hidden or temporary folder, or one that is not there, is of
// high priority; any other is of an unknown vendor until a package is found
// to ship it.
struct LaunchAssessment
{
    QStringList issues;
    SafetyLevel level = SafetyLevel::moderate;

    bool isUnknownVendorOnly() const { return issues == QStringList{unknownVendorIssue()}; }
    static QString unknownVendorIssue() { return QStringLiteral("Unknown vendor"); }
};

// program is a location on the reviewed system (a relative one is taken from
// its root); nothing means that no program is named.
LaunchAssessment assessLaunchedProgram(const std::optional<QString> &program, const Locations &locations);

// Whether a location on the reviewed system is in a folder whose contents
// anyone may replace at any time.
bool isInTemporaryFolder(QStringView location);

} // namespace nuvrel
