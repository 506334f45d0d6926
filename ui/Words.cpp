/*
 * Answers the QML Words calls by passing them to PlatformWords; the disk title uses the volume
 * label of the home folder.
 */
#include "Words.h"

#include "QmlAppState.h"
#include "app/model/PlatformWords.h"
#include "platform/VolumeLabel.h"

namespace nuvrel {

QString Words::text(const QString &original) const
{
    return PlatformWords::text(original);
}

QString Words::count(qint64 count, const QString &singular, const QString &plural) const
{
    // Only exactly 1 takes the singular, so 0 and negative counts take the plural.
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? singular : plural);
}

QString Words::diskTitle() const
{
    const AppState *state = QmlAppState::instance();
    // With no app state yet, an empty label is passed instead.
    return PlatformWords::diskTitle(state ? volumeLabel(state->services().locations.home) : QString());
}

bool Words::detectsHungApplications() const
{
#ifdef Q_OS_MACOS
    return true;
#else
    return false;
#endif
}

} // namespace nuvrel
