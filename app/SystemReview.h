#pragma once

#include "app/model/CleanableItem.h"

#include <QDateTime>

namespace nuvrel {

class ReviewComparison;

// The security categories in the order the review's findings are shown and
// reported.
const QList<Category> &securityCategories();

// The stage of a review that a progress value from 0 to 1 stands for
// ("Checking Autostart Entries...", …).
QString protectionStageLabel(double progress);

// The one-line summary of a review: "No security issues detected." or
// "Found 2 high priority and 5 to review." (caution findings are high
// priority, moderate ones are to review, safe ones are not counted).
QString protectionSummaryMessage(const QList<CleanableItem> &findings);

// A review row that tells how something stands rather than reporting an
// issue: every safe one (the malware definitions, a place that cannot be
// read, a new entry whose program has no issue). It carries no safety badge
// and is not counted among the findings.
bool isInformation(const CleanableItem &finding);
// What a review row shows for its level: the safety level's text, or
// "Information".
QString reviewLevelText(const CleanableItem &finding);

// The text of the "System Review Report": a summary of the findings and one
// section per security category that has findings. ignoredCount is the
// number of distinct ignored paths; generated is the time shown on line 2,
// in the default locale's long date and short time. With comparison, each
// marked finding carries its mark ("New since …") and a section after the
// findings counts what is new, changed or removed since the last review and
// lists the removed entries.
QString systemReviewReportText(const QList<CleanableItem> &findings, qsizetype ignoredCount, const QDateTime &generated,
                               const ReviewComparison *comparison = nullptr);

} // namespace nuvrel
