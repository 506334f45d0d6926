#include "scanners/LaunchRules.h"

#include "platform/FileInfo.h"

#include <algorithm>
#include <array>

namespace nuvrel {
namespace {

constexpr std::array temporaryLocationPrefixes{"/tmp/", "/var/tmp/", "/private/tmp/", "/dev/shm/"};

bool programExists(const QString &program, const Locations &locations)
{
    if (program.isEmpty())
        return false;
    // A relative program is taken from the system's root, as a launched
    // service would take it.
    const QByteArray bytes = program.toUtf8();
    return pathExists(locations.inSystem(bytes.startsWith('/') ? bytes : '/' + bytes));
}

} // namespace

bool isInTemporaryFolder(QStringView location)
{
    return std::any_of(temporaryLocationPrefixes.begin(), temporaryLocationPrefixes.end(),
                       [&](const char *prefix) { return location.startsWith(QLatin1String(prefix)); });
}

LaunchAssessment assessLaunchedProgram(const std::optional<QString> &program, const Locations &locations)
{
    LaunchAssessment assessment;
    QStringList &issues = assessment.issues;
    if (!program) {
        issues << QStringLiteral("No binary specified");
        return assessment;
    }
    if (program->contains(QLatin1String("/."))) {
        issues << QStringLiteral("Points to hidden path");
        assessment.level = SafetyLevel::caution;
    }
    if (!programExists(*program, locations)) {
        issues << QStringLiteral("Binary does not exist");
        assessment.level = SafetyLevel::caution;
    }
    if (isInTemporaryFolder(*program)) {
        issues << QStringLiteral("Binary in temp location");
        assessment.level = SafetyLevel::caution;
    } else if (issues.isEmpty()) {
        issues << LaunchAssessment::unknownVendorIssue();
    }
    return assessment;
}

} // namespace nuvrel
