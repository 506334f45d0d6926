/*
 * Keeps a filtered and sorted copy of an ApplicationsState list for QML views. setApplications,
 * setSearchText and setSortBySize each store their value and call refresh. refresh rebuilds the
 * list through shownList and resets the model only when the rows differ. The listChanged
 * connection refreshes the model whenever the state's list changes, and data derives kind,
 * removability and icon URL from the copy on each request.
 */
#include "ui/ApplicationListModel.h"

#include "scanners/ApplicationKind.h"
#include "scanners/ApplicationRemoval.h"
#include "ui/AppIconProvider.h"

#include <QCollator>
#include <algorithm>

namespace nuvrel {

ApplicationListModel::ApplicationListModel(QObject *parent) : QAbstractListModel(parent)
{}

void ApplicationListModel::setApplications(ApplicationsState *applications)
{
    // The same pointer returns early, so no second connection is made and no signals fire.
    if (m_applications == applications)
        return;
    // Disconnects the old state first, so its listChanged no longer refreshes this model.
    disconnect(m_connection);
    m_applications = applications;
    if (m_applications)
        m_connection = connect(m_applications, &ApplicationsState::listChanged, this, &ApplicationListModel::refresh);
    // Also runs with a null state, which empties the shown list.
    refresh();
    emit applicationsChanged();
}

void ApplicationListModel::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    refresh();
    emit searchTextChanged();
}

void ApplicationListModel::setSortBySize(bool bySize)
{
    if (m_sortBySize == bySize)
        return;
    m_sortBySize = bySize;
    refresh();
    emit sortBySizeChanged();
}

QList<CleanableItem> ApplicationListModel::shownList(const QList<CleanableItem> &applications,
                                                     const QString &searchText, bool sortBySize)
{
    QList<CleanableItem> shown;
    for (const CleanableItem &app : applications) {
        // An empty search keeps every application; otherwise the name must contain the text, so
        // "fox" matches "Firefox".
        if (searchText.isEmpty() || app.name.contains(searchText, Qt::CaseInsensitive))
            shown.append(app);
    }
    if (sortBySize) {
        // The stable sort keeps the state's order among applications of equal size, largest first.
        std::stable_sort(shown.begin(), shown.end(), [](const auto &a, const auto &b) { return a.size > b.size; });
    } else {
        // A default QCollator compares names in the current locale's order.
        QCollator collator;
        std::stable_sort(shown.begin(), shown.end(),
                         [&collator](const auto &a, const auto &b) { return collator.compare(a.name, b.name) < 0; });
    }
    return shown;
}

void ApplicationListModel::refresh()
{
    QList<CleanableItem> next = shownList(m_applications ? m_applications->list() : QList<CleanableItem>{},
                                          m_searchText, m_sortBySize);
    // The same rows showing the same things: views keep their delegates.
    const auto sameRow = [](const CleanableItem &a, const CleanableItem &b) {
        return a.id == b.id && a.name == b.name && a.size == b.size && a.detail == b.detail && a.iconName == b.iconName
            && a.path == b.path;
    };
    // The four-iterator std::equal also compares lengths, so a shorter or longer list counts as
    // different.
    if (std::equal(next.cbegin(), next.cend(), m_shown.cbegin(), m_shown.cend(), sameRow))
        return;
    // A full reset is used rather than row moves, so views rebuild their delegates.
    beginResetModel();
    m_shown = std::move(next);
    endResetModel();
    emit shownChanged();
}

int ApplicationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant ApplicationListModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid or out-of-range indexes and any index with a parent.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CleanableItem &app = m_shown.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return app.name;
    case IdRole:
        return app.id.toString(QUuid::WithoutBraces);
    case SizeRole:
        return app.size;
    case DetailRole:
        return app.detail;
    case KindRole:
        return int(applicationKind(app));
    case CanRemoveRole:
        return canRemoveApplication(app);
    case IconSourceRole:
        return AppIconProvider::urlFor(app.iconName);
    }
    return {};
}

QHash<int, QByteArray> ApplicationListModel::roleNames() const
{
    return {{IdRole, "itemId"},
            {NameRole, "name"},
            {SizeRole, "size"},
            {DetailRole, "detail"},
            {KindRole, "kind"},
            {CanRemoveRole, "canRemove"},
            {IconSourceRole, "iconSource"}};
}

} // namespace nuvrel
