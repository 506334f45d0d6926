#pragma once

#include "app/FindingList.h"
#include "app/model/CleanableItem.h"
#include "platform/Locations.h"
#include "scanners/SimilarPhotos.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

namespace nuvrel {

// The "Similar" view of My Clutter's photos: the photos of the last photo
// scan compared by look, in groups at the level the user picks. The photos
// themselves, and their ticks, stay with the photo scan's results: a group
// names them, and moving them goes through the photo flows.
class SimilarPhotosState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    // An index into levelNames (0 "Very Similar" … 2 "Loosely Similar").
    Q_PROPERTY(int level READ level WRITE setLevel NOTIFY changed)
    Q_PROPERTY(QStringList levelNames READ levelNames CONSTANT)
    Q_PROPERTY(int groupCount READ groupCount NOTIFY changed)

public:
    enum class Phase { idle, finding, ready };
    Q_ENUM(Phase)

    // photos is the photo scan's list, whose results are compared and ticked.
    SimilarPhotosState(const Locations &locations, FindingList *photos, QObject *parent);

    Phase phase() const { return m_phase; }
    double progress() const { return m_progress; }
    int level() const { return int(allSimilarityLevels().indexOf(m_level)); }
    void setLevel(int level);
    QStringList levelNames() const;
    int groupCount() const { return int(m_groups.size()); }
    // At the chosen level, as found: photos moved since are still listed.
    const QList<SimilarPhotoGroup> &groups() const { return m_groups; }

    // Compares the photos (hashes come from the hash cache where it knows
    // them); a comparison still running is superseded.
    QCoro::Task<> find(QList<CleanableItem> photos);
    // Back to idle, as after a new photo scan.
    void clear();

    // Compares the photos of the last photo scan (the "Similar" filter);
    // nothing without results.
    Q_INVOKABLE void findInPhotos();
    // Of each group at the chosen level, unticks the best photo and ticks
    // the others, ready for "Move to Trash".
    Q_INVOKABLE void keepBest();

signals:
    void changed();

private:
    void publish(SimilarPhotos found);

    Locations m_locations;
    FindingList *m_photos;
    Phase m_phase = Phase::idle;
    double m_progress = 0;
    SimilarityLevel m_level = SimilarityLevel::similar;
    SimilarPhotos m_found;
    QList<SimilarPhotoGroup> m_groups;
    quint64 m_generation = 0; // a newer find or clear outdates an older find
};

} // namespace nuvrel
