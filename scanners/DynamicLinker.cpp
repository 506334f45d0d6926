#include "scanners/StartupPlaces.h"

namespace nuvrel {

void readDynamicLinker(PlaceReading &reading)
{
    // Every library named here is loaded into every program started, the
    // administrator's included: there is no ordinary use on a desktop.
    const LineJudge preload = [](const QString &line) {
        const QString text = line.trimmed();
        if (text.isEmpty() || text.startsWith(u'#'))
            return LineVerdict::skipped();
        return LineVerdict::raising(QStringLiteral("Loaded into every program"), SafetyLevel::caution);
    };
    reading.readLines(Category::dynamicLinker, reading.inSystem("/etc/ld.so.preload"), "/etc/ld.so.preload", preload);
}

} // namespace nuvrel
