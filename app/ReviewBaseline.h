#pragma once

#include "app/model/ReviewedEntry.h"
#include "platform/PreferencesStore.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <optional>

namespace nuvrel {

// What a completed review found set to start or load by itself, kept so that
// the next review can tell what is new, changed or gone since.
struct ReviewBaseline
{
    QDateTime completed;
    QList<ReviewedEntry> entries;
};

// Baselines are a few hundred entries; anything much larger is damaged.
inline constexpr qint64 maxReviewBaselineBytes = 32 * 1024 * 1024;

// Beside the settings file: "ReviewBaseline.json" in its folder.
QByteArray reviewBaselinePath(const PreferencesStore &preferences);

QByteArray reviewBaselineJson(const ReviewBaseline &baseline);
// Nothing when the text is not a baseline this version wrote: not JSON, a
// field missing or of the wrong type.
std::optional<ReviewBaseline> parseReviewBaseline(const QByteArray &json);

// The baseline at path; nothing when there is none. A file that cannot be
// used (damaged, too large, not a regular file) is set aside under another
// name, so that the next review starts over instead of trusting it.
std::optional<ReviewBaseline> readReviewBaseline(const QByteArray &path, const QDateTime &now);
// Replaces the baseline at path in one step; false when it cannot.
bool writeReviewBaseline(const QByteArray &path, const ReviewBaseline &baseline);

// How one entry stands against the last review.
enum class ReviewChange { unchanged, added, changed };

// A review's entries against the baseline of the one before it.
class ReviewComparison
{
public:
    ReviewComparison() = default;
    ReviewComparison(const std::optional<ReviewBaseline> &baseline, const QList<ReviewedEntry> &entries);

    // No baseline: everything is new, and nothing is marked one by one.
    bool isFirstReview() const { return !m_since.isValid(); }
    const QDateTime &since() const { return m_since; }
    ReviewChange changeOf(const QByteArray &path) const { return m_changes.value(path, ReviewChange::unchanged); }
    // What the "new or changed" filter keeps: everything at a first review.
    bool isNewOrChanged(const QByteArray &path) const
    {
        return isFirstReview() || changeOf(path) != ReviewChange::unchanged;
    }
    // "New since Mar 5, 2026", "Changed since Mar 5, 2026", or empty.
    QString markOf(const QByteArray &path) const { return markText(changeOf(path)); }
    QString markText(ReviewChange change) const;
    // What a changed entry ran at the last review (of a start-up file, its
    // lines then); empty for any other.
    QStringList previousCommand(const QByteArray &path) const { return m_previousCommands.value(path); }
    // Entries of the last review that this one no longer found.
    const QList<ReviewedEntry> &removed() const { return m_removed; }
    // "Removed since Mar 5, 2026".
    QString removedHeading() const;
    // "First review: everything is new" for a first review; else empty.
    QString firstReviewNote() const;
    // "Nothing new or changed since …": what a filter to new or changed
    // entries shows when it keeps none.
    QString nothingChangedNote() const;

private:
    QDateTime m_since;
    QHash<QByteArray, ReviewChange> m_changes;
    QHash<QByteArray, QStringList> m_previousCommands;
    QList<ReviewedEntry> m_removed;
};

// The findings, followed by a finding (level safe) for each entry that is new
// or changed since the last review but has none of its own (a known vendor's
// name, a packaged program as shipped), unless its path is in ignoredPaths:
// a new way to start something is worth a look whatever it runs.
QList<CleanableItem> withUnlistedChanges(QList<CleanableItem> findings, const QList<ReviewedEntry> &entries,
                                         const ReviewComparison &comparison, const QSet<QByteArray> &ignoredPaths);

// A review's entries compared with the baseline at path; the entries then
// become the baseline (with now as its time), unless the review was stopped
// before its end. kept is false when they could not be stored.
struct KeptReview
{
    ReviewComparison comparison;
    bool kept = false;
};
KeptReview compareAndKeepReview(const QByteArray &path, const QList<ReviewedEntry> &entries, const QDateTime &now,
                                bool completed = true);

} // namespace nuvrel
