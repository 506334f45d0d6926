#include "app/AppState.h"
#include "app/PathText.h"

namespace nuvrel {

// What the Protection screen shows of the comparison with the last review.

void AppState::setProtectionComparison(std::optional<ReviewComparison> comparison)
{
    m_protectionComparison = std::move(comparison);
}

QVariantMap AppState::protectionMarks() const
{
    QVariantMap marks;
    if (!m_protectionComparison || !m_protectionScanState.hasResults())
        return marks;
    for (const CleanableItem &item : m_protectionScanState.payload().items) {
        if (const QString mark = m_protectionComparison->markOf(item.path); !mark.isEmpty())
            marks.insert(item.id.toString(QUuid::WithoutBraces), mark);
    }
    return marks;
}

QString AppState::protectionFirstReviewNote() const
{
    return m_protectionComparison ? m_protectionComparison->firstReviewNote() : QString();
}

QString AppState::protectionRemovedHeading() const
{
    return m_protectionComparison && !m_protectionComparison->isFirstReview() ? m_protectionComparison->removedHeading()
                                                                              : QString();
}

QVariantList AppState::protectionRemoved() const
{
    QVariantList removed;
    if (!m_protectionComparison)
        return removed;
    for (const ReviewedEntry &entry : m_protectionComparison->removed()) {
        removed.append(
            QVariantMap{{QStringLiteral("name"), entry.name}, {QStringLiteral("path"), pathText(entry.path)}});
    }
    return removed;
}

} // namespace nuvrel
