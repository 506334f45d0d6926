#pragma once

#include "app/model/CleanableItem.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <functional>

namespace nuvrel {

// The outcome of one scan. totalSize and itemCount describe the result as the
// producing flow built it; they are not recomputed when ticks change.
struct ScanResults
{
    // Moves a finding to the Trash; true when it is there.
    using TrashOperation = std::function<bool(const CleanableItem &item)>;

    qint64 totalSize = 0;
    int itemCount = 0;
    QList<CleanableItem> items;
    // What the message tells, so that screens need not read its words.
    enum class MessageKind { summary, stopped, cleaned };
    QString message;
    MessageKind messageKind = MessageKind::summary;

    // Moves each ticked item to the Trash in list order, then drops every
    // ticked item, moved or not, and recounts the totals. The message stays.
    // Returns the bytes of the items that were moved.
    qint64 trashSelectedItems(const TrashOperation &moveToTrash);
    // Drops the item with that id and recounts the totals; false when there
    // is none.
    bool removeItem(const QUuid &id);
    // totalSize and itemCount from the items as they are now.
    void recountTotals();

    friend bool operator==(const ScanResults &, const ScanResults &) = default;
};

} // namespace nuvrel
