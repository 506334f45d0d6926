#pragma once

#include "app/model/CleanableItem.h"

#include <QDateTime>

namespace nuvrel {

class ReviewComparison;

// The security categories in the order the review's findings are shown and
// reported.
const QList<Category> &securityCategories();

// The stage of a review that a progress value from 0 to 1 stands for
// ("Checking Launch Agents...", …).
QString protectionStageLabel(double progress);

// The one-line summary of a review: "No security issues detected." or
// "Found 2 high priority and 5 to review." (caution findings are high
// priority, moderate ones are to review, safe ones are not counted).
QString protectionSummaryMessage(const QList<CleanableItem> &findings);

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
