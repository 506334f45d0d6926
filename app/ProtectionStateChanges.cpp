#include "app/ProtectionState.h"
#include "app/PathText.h"

namespace nuvrel {

// What the Protection screen shows of the comparison with the last review.

void ProtectionState::setComparison(std::optional<ReviewComparison> comparison)
{
    m_comparison = std::move(comparison);
}

QVariantMap ProtectionState::changes() const
{
    if (!m_comparison)
        return {};
    QVariantMap marks;
    if (scanState().hasResults()) {
        for (const CleanableItem &item : scanState().payload().items) {
            if (const QString mark = m_comparison->markOf(item.path); !mark.isEmpty())
                marks.insert(item.id.toString(QUuid::WithoutBraces), mark);
        }
    }
    QVariantList removed;
    for (const ReviewedEntry &entry : m_comparison->removed())
        removed.append(
            QVariantMap{{QStringLiteral("name"), entry.name}, {QStringLiteral("path"), pathText(entry.path)}});
    const bool first = m_comparison->isFirstReview();
    return {{QStringLiteral("marks"), marks},
            {QStringLiteral("firstReviewNote"), m_comparison->firstReviewNote()},
            {QStringLiteral("nothingChangedNote"), first ? QString() : m_comparison->nothingChangedNote()},
            {QStringLiteral("removedHeading"), first ? QString() : m_comparison->removedHeading()},
            {QStringLiteral("removed"), removed}};
}

} // namespace nuvrel
