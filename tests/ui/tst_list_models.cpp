#include "ApplicationListModel.h"
#include "DuplicateGroupsModel.h"
#include "FindingsModel.h"
#include "app/AppState.h"
#include "support/FixturePlatform.h"

#include <QAbstractItemModelTester>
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

QTEST_MAIN(ListModelsTest)
#include "tst_list_models.moc"
