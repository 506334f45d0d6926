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
    QVariantMap markChanges;
    if (scanState().hasResults()) {
        for (const CleanableItem &item : scanState().payload().items) {
            const ReviewChange change = m_comparison->changeOf(item.path);
            if (const QString mark = m_comparison->markText(change); !mark.isEmpty()) {
                const QString id = item.id.toString(QUuid::WithoutBraces);
                marks.insert(id, mark);
                markChanges.insert(id, int(change));
            }
        }
    }
    QVariantList removed;
    for (const ReviewedEntry &entry : m_comparison->removed())
        removed.append(
            QVariantMap{{QStringLiteral("name"), entry.name}, {QStringLiteral("path"), pathText(entry.path)}});
    const bool first = m_comparison->isFirstReview();
    return {{QStringLiteral("marks"), marks},
            {QStringLiteral("markChanges"), markChanges},
            {QStringLiteral("firstReviewNote"), m_comparison->firstReviewNote()},
            {QStringLiteral("nothingChangedNote"), first ? QString() : m_comparison->nothingChangedNote()},
            {QStringLiteral("removedHeading"), first ? QString() : m_comparison->removedHeading()},
            {QStringLiteral("removed"), removed}};
}

} // namespace nuvrel
