#include "ApplicationListModel.h"
#include "DuplicateGroupsModel.h"
#include "FindingsModel.h"
#include "SlotWindowModel.h"
#include "app/AppState.h"
#include "support/FixturePlatform.h"

#include <QAbstractItemModelTester>
#include <QStringListModel>
#include <QtTest>

using namespace nuvrel;

namespace {

CleanableItem item(const QByteArray &path, qint64 size, bool selected = false)
{
    CleanableItem made;
    made.path = path;
    made.name = QString::fromUtf8(path.mid(path.lastIndexOf('/') + 1));
    made.size = size;
    made.category = Category::largeFile;
    made.isSelected = selected;
    return made;
}

// What a model announced while one change was made.
struct Announcements
{
    explicit Announcements(QAbstractItemModel &model)
        : resets(&model, &QAbstractItemModel::modelReset), changes(&model, &QAbstractItemModel::dataChanged)
    {}
    QSignalSpy resets;
    QSignalSpy changes;

    // The rows and roles of each dataChanged, in order.
    QList<std::pair<int, QList<int>>> changedRows() const
    {
        QList<std::pair<int, QList<int>>> rows;
        for (const QList<QVariant> &arguments : changes) {
            const auto first = arguments.at(0).value<QModelIndex>();
            const auto last = arguments.at(1).value<QModelIndex>();
            // One row per announcement: a range would be reported as -1.
            rows.append({first.row() == last.row() ? first.row() : -1, arguments.at(2).value<QList<int>>()});
        }
        return rows;
    }
};

// The slots that any dataChanged announced, each once.
QSet<int> announcedSlots(const QSignalSpy &changes)
{
    QSet<int> found;
    for (const QList<QVariant> &arguments : changes) {
        for (int row = arguments.at(0).value<QModelIndex>().row(); row <= arguments.at(1).value<QModelIndex>().row();
             ++row)
            found.insert(row);
    }
    return found;
}

QStringList numbered(int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts.append(QString::number(i));
    return texts;
}

// The window shows exactly the source rows [first, first + slots), each slot
// the text of the row it claims.
void verifyWindow(const SlotWindowModel &window, const QStringListModel &source, int first, int slotCount)
{
    QCOMPARE(window.rowCount(), slotCount);
    QCOMPARE(window.first(), first);
    QSet<int> rows;
    for (int slot = 0; slot < slotCount; ++slot) {
        const QModelIndex index = window.index(slot);
        const int row = index.data(SlotWindowModel::SourceRowRole).toInt();
        QVERIFY2(row >= first && row < first + slotCount,
                 qPrintable(QString("slot %1 shows row %2").arg(slot).arg(row)));
        QCOMPARE(index.data(Qt::DisplayRole), source.index(row).data(Qt::DisplayRole));
        rows.insert(row);
    }
    QCOMPARE(rows.size(), slotCount);
}

} // namespace

// Every list model under QAbstractItemModelTester: a tick updates its own row
// in place with the roles it changes; a reset comes only with another list.
class ListModelsTest : public QObject
{
    Q_OBJECT
private slots:
    void findingsUpdateTickedRowInPlace();
    void duplicateGroupsUpdateTickedGroupInPlace();
    void applicationsResetOnlyWhenTheShownListChanges();
    void slotWindowRebindsOnlyTheSlotsThatLeft();
    void slotWindowFollowsTheSourceRows();
};

void ListModelsTest::findingsUpdateTickedRowInPlace()
{
    FindingsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QDateTime now = QDateTime::currentDateTime();
    QList<CleanableItem> items{item("/x/a", 10), item("/x/b", 20), item("/x/c", 30)};
    model.setItems(items, now);
    QCOMPARE(model.rowCount(), 3);

    Announcements same(model);
    model.setItems(items, now);
    QCOMPARE(same.resets.count(), 0);
    QCOMPARE(same.changes.count(), 0);

    Announcements tick(model);
    const int row = model.items().indexOf(items[1]);
    items[1].isSelected = true;
    model.setItems(items, now);
    QCOMPARE(tick.resets.count(), 0);
    const QList<int> roles{FindingsModel::IsSelectedRole, FindingsModel::LastAccessedRole,
                           FindingsModel::UnusedLongRole};
    QCOMPARE(tick.changedRows(), (QList<std::pair<int, QList<int>>>{{row, roles}}));
    QCOMPARE(model.data(model.index(row), FindingsModel::IsSelectedRole).toBool(), true);

    Announcements other(model);
    model.setItems({items[0], items[2]}, now);
    QCOMPARE(other.resets.count(), 1);
    QCOMPARE(model.rowCount(), 2);
}

void ListModelsTest::duplicateGroupsUpdateTickedGroupInPlace()
{
    FixturePlatform platform;
    AppState state(platform.services());
    DuplicatesState &duplicates = *state.clutter()->duplicates();
    const DuplicateGroup first{"hash:1", {item("/x/a", 4), item("/x/b", 4)}, DuplicateMatchType::exact};
    const DuplicateGroup second{"hash:2", {item("/y/a", 4), item("/y/b", 4)}, DuplicateMatchType::exact};
    duplicates.setScanState(DuplicateScanState::results({first, second}));

    DuplicateGroupsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setDuplicates(&duplicates);
    QCOMPARE(model.rowCount(), 2);

    Announcements tick(model);
    duplicates.toggle("hash:2", second.items[1].id.toString(QUuid::WithoutBraces));
    QCOMPARE(tick.resets.count(), 0);
    QCOMPARE(tick.changedRows(), (QList<std::pair<int, QList<int>>>{{1, {DuplicateGroupsModel::FilesRole}}}));

    Announcements other(model);
    duplicates.setScanState(DuplicateScanState::results({second}));
    QCOMPARE(other.resets.count(), 1);
    QCOMPARE(model.rowCount(), 1);
}

void ListModelsTest::applicationsResetOnlyWhenTheShownListChanges()
{
    FixturePlatform platform;
    AppState state(platform.services());
    ApplicationsState &applications = *state.applications();
    const CleanableItem editor = item("/apps/Editor.app", 300);
    const CleanableItem mail = item("/apps/Mail.app", 100);
    applications.setList({editor, mail});

    ApplicationListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setApplications(&applications);
    QCOMPARE(model.rowCount(), 2);

    // A search every shown name still matches: nothing to redraw.
    Announcements same(model);
    model.setSearchText(QStringLiteral(".app"));
    QCOMPARE(same.resets.count(), 0);

    Announcements narrowed(model);
    model.setSearchText(QStringLiteral("mail"));
    QCOMPARE(narrowed.resets.count(), 1);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.data(model.index(0), ApplicationListModel::NameRole).toString(), QStringLiteral("Mail.app"));

    // A new list (a reload draws new ids) is shown anew.
    Announcements reloaded(model);
    applications.setList({item("/apps/Mail.app", 100)});
    QCOMPARE(reloaded.resets.count(), 1);
    QCOMPARE(model.rowCount(), 1);
}

void ListModelsTest::slotWindowRebindsOnlyTheSlotsThatLeft()
{
    QStringListModel source(numbered(100));
    SlotWindowModel window;
    QAbstractItemModelTester tester(&window, QAbstractItemModelTester::FailureReportingMode::QtTest);
    window.setCapacity(12);
    window.setModel(&source);
    verifyWindow(window, source, 0, 12);

    // Steps down and up, by less than the window and by more, past both ends.
    const QList<std::pair<int, int>> moves{{3, 3}, {5, 5},   {16, 16}, {15, 15}, {4, 4},
                                           {0, 0}, {95, 88}, {87, 87}, {-5, 0}};
    for (const auto &[wanted, shown] : moves) {
        QMap<int, int> before;
        for (int slot = 0; slot < window.rowCount(); ++slot)
            before[slot] = window.index(slot).data(SlotWindowModel::SourceRowRole).toInt();
        const int moved = std::abs(shown - window.first());
        Announcements announced(window);
        window.setFirst(wanted);
        verifyWindow(window, source, shown, 12);
        QCOMPARE(announced.resets.size(), 0);
        // A slot is announced if and only if its row changed, and a window
        // moved by less than its size leaves the other slots alone.
        QSet<int> changed;
        for (int slot = 0; slot < window.rowCount(); ++slot) {
            if (window.index(slot).data(SlotWindowModel::SourceRowRole).toInt() != before[slot])
                changed.insert(slot);
        }
        QCOMPARE(announcedSlots(announced.changes), changed);
        QCOMPARE(changed.size(), std::min(moved, 12));
    }
}

void ListModelsTest::slotWindowFollowsTheSourceRows()
{
    QStringListModel source(numbered(20));
    SlotWindowModel window;
    QAbstractItemModelTester tester(&window, QAbstractItemModelTester::FailureReportingMode::QtTest);
    window.setModel(&source);
    window.setCapacity(8);
    window.setFirst(10);
    verifyWindow(window, source, 10, 8);

    // A change of a row in view reaches its slot with its roles; one out of
    // view is not announced.
    {
        Announcements announced(window);
        source.setData(source.index(13), "changed");
        source.setData(source.index(2), "unseen");
        QCOMPARE(announced.changes.size(), 1);
        const QModelIndex slot = announced.changes.at(0).at(0).value<QModelIndex>();
        QCOMPARE(slot.data(SlotWindowModel::SourceRowRole).toInt(), 13);
        QCOMPARE(slot.data(Qt::DisplayRole).toString(), QString("changed"));
    }
    // Rows removed before the window: it shows what now stands at its rows.
    source.removeRows(0, 2);
    verifyWindow(window, source, 10, 8);
    // Too few rows left: the window moves up and then shrinks; rows coming
    // back fill it again where it was wanted.
    source.removeRows(0, 8);
    verifyWindow(window, source, 2, 8);
    source.removeRows(0, 7);
    verifyWindow(window, source, 0, 3);
    source.insertRows(0, 20);
    verifyWindow(window, source, 10, 8);
    // Another source: the window starts over on it.
    QStringListModel other(numbered(5));
    window.setModel(&other);
    verifyWindow(window, other, 0, 5);
    window.setModel(nullptr);
    QCOMPARE(window.rowCount(), 0);
}

QTEST_MAIN(ListModelsTest)
#include "tst_list_models.moc"
