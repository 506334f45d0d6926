#include "support/UiFixture.h"
#include "ui/QmlEnums.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QtTest>
#include <memory>

using namespace nuvrel;
using nuvrel::test::UiFixture;

Q_DECLARE_METATYPE(QMetaEnum)

namespace {

// What QML reads for expression, with the Nuvrel module imported.
QVariant qmlValue(QQmlEngine &engine, const QString &expression)
{
    QQmlComponent component(&engine);
    component.setData(("import QtQml\nimport Nuvrel\nQtObject { property var value: " + expression + " }").toUtf8(),
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    return object ? object->property("value") : QVariant();
}

} // namespace

// The QML names of the core's enumerations (QmlEnums.h): a core value
// without its QML name, a name QML cannot reach, or a mirror whose names
// drifted from the core's would let QML compare against the wrong case.
class QmlEnumsTest : public QObject
{
    Q_OBJECT

private slots:
    void mirrorsTheCoreEnumeration_data();
    void mirrorsTheCoreEnumeration();
};

void QmlEnumsTest::mirrorsTheCoreEnumeration_data()
{
    QTest::addColumn<QString>("qmlName");
    QTest::addColumn<QMetaEnum>("mirror");
    // How many values the core has; -1 where it cannot list them (its
    // values are pinned by the static_asserts beside the mirror).
    QTest::addColumn<int>("coreCount");
    // The core's own enumeration where it has one, for the names.
    QTest::addColumn<QMetaEnum>("core");

    QTest::newRow("AppModule") << "AppModule" << QMetaEnum::fromType<QmlAppModule::Value>()
                               << int(allAppModules().size()) << QMetaEnum();
    QTest::newRow("KeepRule") << "KeepRule" << QMetaEnum::fromType<QmlKeepRule::Value>()
                              << int(KeepRules::names().size()) << QMetaEnum();
    const auto similar = QMetaEnum::fromType<SimilarPhotosState::Phase>();
    QTest::newRow("SimilarPhotosPhase") << "SimilarPhotosPhase" << QMetaEnum::fromType<QmlSimilarPhotosPhase::Value>()
                                        << similar.keyCount() << similar;
    const auto category = QMetaEnum::fromType<CleanableItem::Category>();
    QTest::newRow("Category") << "Category" << QMetaEnum::fromType<QmlCategory::Value>() << category.keyCount()
                              << category;
    const auto safety = QMetaEnum::fromType<CleanableItem::SafetyLevel>();
    QTest::newRow("SafetyLevel") << "SafetyLevel" << QMetaEnum::fromType<QmlSafetyLevel::Value>() << safety.keyCount()
                                 << safety;
    QTest::newRow("ScanPhase") << "ScanPhase" << QMetaEnum::fromType<QmlScanPhase::Value>() << -1 << QMetaEnum();
    QTest::newRow("ScanMessage") << "ScanMessage" << QMetaEnum::fromType<QmlScanMessage::Value>() << -1 << QMetaEnum();
    QTest::newRow("DuplicateMatchType") << "DuplicateMatchType" << QMetaEnum::fromType<QmlDuplicateMatchType::Value>()
                                        << -1 << QMetaEnum();
    QTest::newRow("ReviewChange") << "ReviewChange" << QMetaEnum::fromType<QmlReviewChange::Value>() << -1
                                  << QMetaEnum();
    QTest::newRow("ApplicationKind") << "ApplicationKind" << QMetaEnum::fromType<QmlApplicationKind::Value>() << -1
                                     << QMetaEnum();
}

void QmlEnumsTest::mirrorsTheCoreEnumeration()
{
    QFETCH(QString, qmlName);
    QFETCH(QMetaEnum, mirror);
    QFETCH(int, coreCount);
    QFETCH(QMetaEnum, core);
    UiFixture fixture;
    QQmlEngine &engine = fixture.makeApp().engine();
    if (coreCount >= 0)
        QCOMPARE(mirror.keyCount(), coreCount);
    for (int i = 0; i < mirror.keyCount(); ++i) {
        const QString key = QString::fromLatin1(mirror.key(i));
        QCOMPARE(qmlValue(engine, qmlName + '.' + key), QVariant(mirror.value(i)));
        if (core.isValid()) {
            QString coreKey = QString::fromLatin1(core.key(i));
            coreKey[0] = coreKey[0].toUpper();
            QCOMPARE(key, coreKey);
            QCOMPARE(mirror.value(i), core.value(i));
        }
    }
}

QTEST_MAIN(QmlEnumsTest)
#include "tst_qml_enums.moc"
