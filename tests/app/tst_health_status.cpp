/*
 * Checks the tray panel's status text and recommendation, which are derived from free disk space,
 * a memory pressure text and a battery rating. It also checks the figures freeGiB and usedShare.
 * The verdict test turns bytes into GiB with freeGiB before calling macHealthStatus and
 * healthRecommendation, so the thresholds are tested through the same conversion. The rows place
 * free space one byte on either side of the 30 GiB and 10 GiB limits. They show that the disk rule
 * is applied before pressure, and pressure before the battery.
 */
#include "app/MacHealth.h"

#include <QtTest>

using namespace nuvrel;
using Rating = BatteryHealthRating;

// The tray panel's verdict and recommendation at the boundaries of each rule
// and where the rules compete.
class HealthStatusTest : public QObject
{
    Q_OBJECT
private slots:
    void verdict_data();
    void verdict();
    void diskFigures_data();
    void diskFigures();
};

namespace {
// 2^30 bytes, that is 1,073,741,824.
constexpr qint64 GiB = qint64(1) << 30;
} // namespace

void HealthStatusTest::verdict_data()
{
    QTest::addColumn<qint64>("freeBytes");
    QTest::addColumn<QString>("pressure");
    QTest::addColumn<Rating>("rating");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("button");
    QTest::addColumn<AppModule>("module");

    const QString healthy = "Your computer is healthy!";
    // The bound is inclusive: 30 GiB is Good, but one byte less gives 29.999999999 GiB, which is
    // only Fair.
    QTest::newRow("exactly 30 GiB is good")
        << 30 * GiB << "Normal" << Rating::excellent << "Good" << healthy << "Run Smart Care" << AppModule::smartCare;
    QTest::newRow("a byte under 30 GiB is fair") << 30 * GiB - 1 << "Normal" << Rating::excellent << "Fair" << healthy
                                                 << "Run Smart Care" << AppModule::smartCare;
    QTest::newRow("exactly 10 GiB is fair")
        << 10 * GiB << "Normal" << Rating::excellent << "Fair" << healthy << "Run Smart Care" << AppModule::smartCare;
    // 10 GiB − 1 byte is about 9.9999999991 GiB. That lies below the bound, so the status drops to
    // Poor with the disk advice.
    QTest::newRow("a byte under 10 GiB is poor") << 10 * GiB - 1 << "Normal" << Rating::excellent << "Poor"
                                                 << "You are low on disk space."
                                                 << "Scan for Clutter" << AppModule::myClutter;
    // Zero free bytes, as from a disk that was never read, takes the low-space path.
    QTest::newRow("disk never read reads as no space") << qint64(0) << "Normal" << Rating::excellent << "Poor"
                                                       << "You are low on disk space."
                                                       << "Scan for Clutter" << AppModule::myClutter;
    // Medium pressure lowers the status alone. The message and button stay those of a healthy
    // machine.
    QTest::newRow("medium pressure is fair, no advice")
        << 100 * GiB << "Medium" << Rating::excellent << "Fair" << healthy << "Run Smart Care" << AppModule::smartCare;
    QTest::newRow("high pressure is poor") << 100 * GiB << "High" << Rating::excellent << "Poor"
                                           << "Memory pressure is high."
                                           << "View Memory" << AppModule::performance;
    // Both the disk and the pressure would give Poor here, and the disk message is shown.
    QTest::newRow("the disk rule comes before the pressure") << 5 * GiB << "High" << Rating::excellent << "Poor"
                                                             << "You are low on disk space."
                                                             << "Scan for Clutter" << AppModule::myClutter;
    QTest::newRow("a fair battery is fair, still healthy advice")
        << 100 * GiB << "Normal" << Rating::fair << "Fair" << healthy << "Run Smart Care" << AppModule::smartCare;
    QTest::newRow("a good battery changes nothing")
        << 100 * GiB << "Normal" << Rating::good << "Good" << healthy << "Run Smart Care" << AppModule::smartCare;
    QTest::newRow("a poor battery is poor") << 100 * GiB << "Normal" << Rating::poor << "Poor"
                                            << "Battery health is declining."
                                            << "Check Battery" << AppModule::performance;
    QTest::newRow("pressure comes before the battery") << 100 * GiB << "High" << Rating::poor << "Poor"
                                                       << "Memory pressure is high."
                                                       << "View Memory" << AppModule::performance;
    // 20 GiB and medium pressure each give Fair, but a poor battery makes the whole verdict Poor
    // with the battery advice.
    QTest::newRow("poor wins over fair") << 20 * GiB << "Medium" << Rating::poor << "Poor"
                                         << "Battery health is declining."
                                         << "Check Battery" << AppModule::performance;
    // The pressure text is matched with its case, so "high" in lowercase counts as normal.
    QTest::newRow("an unknown pressure text counts as normal")
        << 100 * GiB << "high" << Rating::excellent << "Good" << healthy << "Run Smart Care" << AppModule::smartCare;
}

void HealthStatusTest::verdict()
{
    QFETCH(qint64, freeBytes);
    QFETCH(QString, pressure);
    QFETCH(Rating, rating);
    QFETCH(QString, status);
    QFETCH(QString, message);
    QFETCH(QString, button);
    QFETCH(AppModule, module);

    // The same converted value goes to both functions, so status and recommendation cannot
    // disagree on the disk figure.
    const double free = freeGiB(freeBytes);
    QCOMPARE(macHealthStatus(free, pressure, rating), status);
    const HealthRecommendation recommendation = healthRecommendation(free, pressure, rating);
    QCOMPARE(recommendation.message, message);
    QCOMPARE(recommendation.buttonTitle, button);
    QCOMPARE(recommendation.module, module);
}

void HealthStatusTest::diskFigures_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("free");
    QTest::addColumn<double>("freeGiB");
    QTest::addColumn<double>("usedShare");
    // A total of 0 gives a used share of 0 rather than a division by zero.
    QTest::newRow("never read") << qint64(0) << qint64(0) << 0.0 << 0.0;
    QTest::newRow("free space without a total") << qint64(0) << 5 * GiB << 5.0 << 0.0;
    // 95 of 100 GiB are used, giving 0.95. For "half a GiB", 1.5 of 2 GiB are used, giving 0.75.
    QTest::newRow("95 % used") << 100 * GiB << 5 * GiB << 5.0 << 0.95;
    QTest::newRow("empty disk") << 512 * GiB << 512 * GiB << 512.0 << 0.0;
    QTest::newRow("half a GiB") << 2 * GiB << GiB / 2 << 0.5 << 0.75;
}

void HealthStatusTest::diskFigures()
{
    QFETCH(qint64, total);
    QFETCH(qint64, free);
    QFETCH(double, freeGiB);
    QFETCH(double, usedShare);
    // The qualified name is needed because the fetched local freeGiB hides the function.
    QCOMPARE(nuvrel::freeGiB(free), freeGiB);
    QCOMPARE(nuvrel::usedShare(total, free), usedShare);
}

QTEST_GUILESS_MAIN(HealthStatusTest)
#include "tst_health_status.moc"
