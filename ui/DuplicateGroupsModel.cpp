/*
 * Presents the duplicate scan's groups to QML, one row per group, and computes totals over its own
 * copy of those groups. setDuplicates connects to the state's scanStateChanged and to its rules'
 * referenceFoldersChanged. refresh copies the payload only while the scan has results; it resets
 * the model when the group ids or their file ids differ, and otherwise emits dataChanged for
 * FilesRole on each changed group. Reference folders are read from the rules on every call, and
 * stateChanged after each refresh notifies every figure property.
 */
#include "ui/DuplicateGroupsModel.h"

#include "app/PathText.h"
#include "app/ReferenceFolders.h"
#include "platform/DateText.h"
#include "ui/ThumbnailProvider.h"

#include <QFile>

#include <algorithm>

namespace nuvrel {
namespace {

// Same groups holding the same files, ticks aside.
bool sameRows(const QList<DuplicateGroup> &a, const QList<DuplicateGroup> &b)
{
    // Groups must match by id in order, and their files by id in order; a difference in ticks or
    // sizes alone still counts as the same rows.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const auto &x, const auto &y) {
        return x.id == y.id
            && std::equal(x.items.cbegin(), x.items.cend(), y.items.cbegin(), y.items.cend(),
                          [](const auto &p, const auto &q) { return p.id == q.id; });
    });
}

// The copy larger than every other, or -1: of copies of one size none is
// "the largest".
qsizetype strictlyLargest(const QList<CleanableItem> &items)
{
    // Sizes [5,9,9]: index 1 takes the lead from 5, then index 2 ties it, so the result is -1.
    // Sizes [9,9,12]: the 12 clears the tie, so the result is 2. An empty list also gives -1.
    qsizetype largest = -1;
    bool tied = false;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (largest < 0 || items[i].size > items[largest].size) {
            largest = i;
            tied = false;
        } else if (items[i].size == items[largest].size) {
            tied = true;
        }
    }
    return tied ? -1 : largest;
}

QString modifiedText(const CleanableItem &item)
{
    // Without an identity there is no modification time, so the text is empty.
    if (!item.identity)
        return {};
    // Divides nanoseconds by 1,000,000 to get milliseconds since the epoch; the integer division
    // drops the remainder.
    return mediumDateText(QDateTime::fromMSecsSinceEpoch(item.identity->modifiedNs / 1'000'000).date());
}

} // namespace

DuplicateGroupsModel::DuplicateGroupsModel(QObject *parent) : QAbstractListModel(parent)
{}

void DuplicateGroupsModel::setDuplicates(DuplicatesState *duplicates)
{
    if (m_duplicates == duplicates)
        return;
    // Both old connections are dropped before the pointer changes, so the old state and its rules
    // stop reaching this model.
    disconnect(m_connection);
    disconnect(m_referenceConnection);
    m_duplicates = duplicates;
    if (m_duplicates) {
        m_connection = connect(m_duplicates, &DuplicatesState::scanStateChanged, this, &DuplicateGroupsModel::refresh);
        // The badges follow the reference folders even when no tick changes.
        m_referenceConnection = connect(m_duplicates->rules(), &DuplicateRulesState::referenceFoldersChanged, this,
                                        [this] {
                                            // An empty reset makes views re-read every role,
                                            // because WastedSpaceRole and FilesRole depend on the
                                            // folders that data() reads.
                                            beginResetModel();
                                            endResetModel();
                                        });
    }
    refresh();
    emit duplicatesChanged();
}

void DuplicateGroupsModel::refresh()
{
    QList<DuplicateGroup> next;
    // When there are no results, next stays empty and the model empties.
    if (m_duplicates && m_duplicates->scanState().hasResults())
        next = m_duplicates->scanState().payload();
    if (!sameRows(next, m_groups)) {
        beginResetModel();
        m_groups = std::move(next);
        endResetModel();
    } else {
        for (qsizetype row = 0; row < next.size(); ++row) {
            // sameRows has already ensured both lists have the same length, so m_groups[row] is in
            // range; only groups that compare unequal are copied and announced.
            if (next[row] == m_groups[row])
                continue;
            m_groups[row] = next[row];
            emit dataChanged(index(int(row)), index(int(row)), {FilesRole});
        }
    }
    // Emitted after every refresh, even when nothing changed, so the phase, progress and figure
    // properties are re-read.
    emit stateChanged();
}

QmlScanPhase::Value DuplicateGroupsModel::phase() const
{
    // A null state reads as Idle with a progress of 0.
    return m_duplicates ? QmlScanPhase::Value(m_duplicates->scanState().phase()) : QmlScanPhase::Value::Idle;
}

double DuplicateGroupsModel::progress() const
{
    return m_duplicates ? m_duplicates->scanState().progress() : 0.0;
}

int DuplicateGroupsModel::fileCount() const
{
    int count = 0;
    for (const DuplicateGroup &group : m_groups)
        count += int(group.items.size());
    return count;
}

QList<QByteArray> DuplicateGroupsModel::references() const
{
    return m_duplicates ? m_duplicates->rules()->referenceFolderPaths() : QList<QByteArray>();
}

qint64 DuplicateGroupsModel::recoverableSize() const
{
    // The folders are read once and shared by every group's sum.
    const QList<QByteArray> folders = references();
    qint64 sum = 0;
    for (const DuplicateGroup &group : m_groups)
        sum += ReferenceFolders::recoverableSpace(group, folders);
    return sum;
}

int DuplicateGroupsModel::selectedCount() const
{
    int count = 0;
    for (const DuplicateGroup &group : m_groups)
        count += int(
            std::count_if(group.items.cbegin(), group.items.cend(), [](const auto &i) { return i.isSelected; }));
    return count;
}

qint64 DuplicateGroupsModel::selectedSize() const
{
    qint64 sum = 0;
    for (const DuplicateGroup &group : m_groups) {
        for (const CleanableItem &item : group.items)
            sum += item.isSelected ? item.size : 0;
    }
    return sum;
}

int DuplicateGroupsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_groups.size());
}

QVariant DuplicateGroupsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DuplicateGroup &group = m_groups.at(index.row());
    switch (role) {
    case GroupIdRole:
        return group.id;
    case MatchTextRole:
        return matchLabel(group.matchType);
    case MatchTypeRole:
        return int(group.matchType);
    case CopyCountRole:
        return int(group.items.size());
    case WastedSpaceRole:
        return ReferenceFolders::recoverableSpace(group, references());
    case FirstNameRole:
        return group.items.isEmpty() ? QString() : group.items.first().name;
    case FirstThumbnailUrlRole:
        return group.items.isEmpty() ? QUrl() : ThumbnailProvider::urlFor(group.items.first().path);
    case FilesRole: {
        QVariantList files;
        const QList<QByteArray> folders = references();
        // Files of a similar name are not copies: none is the one to keep.
        const qsizetype largest = group.matchType == DuplicateMatchType::exact ? strictlyLargest(group.items) : -1;
        for (qsizetype i = 0; i < group.items.size(); ++i) {
            const CleanableItem &item = group.items[i];
            // Each file is a plain map, so a change reaches views only through a dataChanged for
            // FilesRole, which is the role refresh names.
            files.append(QVariantMap{
                {QStringLiteral("itemId"), item.id.toString(QUuid::WithoutBraces)},
                {QStringLiteral("name"), item.name},
                {QStringLiteral("path"), singleLine(QFile::decodeName(item.path))},
                {QStringLiteral("folder"), folderText(item.path)},
                {QStringLiteral("size"), item.size},
                {QStringLiteral("modified"), modifiedText(item)},
                {QStringLiteral("isSelected"), item.isSelected},
                {QStringLiteral("isLargest"), i == largest},
                {QStringLiteral("isReference"), ReferenceFolders::holds(folders, item.path)},
            });
        }
        return files;
    }
    }
    return {};
}

QHash<int, QByteArray> DuplicateGroupsModel::roleNames() const
{
    return {
        {GroupIdRole, "groupId"},
        {MatchTextRole, "matchText"},
        {MatchTypeRole, "matchType"},
        {CopyCountRole, "copyCount"},
        {WastedSpaceRole, "wastedSpace"},
        {FirstNameRole, "firstName"},
        {FirstThumbnailUrlRole, "firstThumbnailUrl"},
        {FilesRole, "files"},
    };
}

} // namespace nuvrel
