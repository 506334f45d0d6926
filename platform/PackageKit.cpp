#include "platform/PackageKit.h"

#include <QCoroDBus>
#include <QCoroSignal>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingReply>
#include <QPointer>

namespace nuvrel {
namespace {

const QString service = QStringLiteral("org.freedesktop.PackageKit");
const QString daemonPath = QStringLiteral("/org/freedesktop/PackageKit");
const QString daemonInterface = QStringLiteral("org.freedesktop.PackageKit");
const QString transactionInterface = QStringLiteral("org.freedesktop.PackageKit.Transaction");
const QString createTransaction = QStringLiteral("CreateTransaction");
const QString packageSignal = QStringLiteral("Package");
const QString errorCodeSignal = QStringLiteral("ErrorCode");
const QString finishedSignal = QStringLiteral("Finished");

// PackageKit's bitfields: bit n stands for enumeration value n.
constexpr quint64 filterInstalled = quint64(1) << 2;
constexpr quint64 transactionOnlyTrusted = quint64(1) << 1;
constexpr quint64 transactionSimulate = quint64(1) << 2;
constexpr uint exitSuccess = 1;

constexpr int callTimeoutMs = 30'000;

// Outside the coroutine: GCC 12 cannot build a QStringLiteral inside one.
QString tookTooLong()
{
    return QStringLiteral("The package manager did not finish in time.");
}

} // namespace

// Collects one transaction's signals; QDBusConnection::connect delivers them
// to slots by name only.
class PackageKitTransactionListener : public QObject
{
    Q_OBJECT

public:
    QList<PackageKitPackage> packages;
    QString error;
    uint exit = 0;
    bool isDone = false;

public slots:
    void package(uint info, const QString &id, const QString &summary) { packages.append({info, id, summary}); }
    void errorCode(uint, const QString &details) { error = details; }
    void finished(uint exitCode, uint)
    {
        exit = exitCode;
        isDone = true;
        emit done();
    }

signals:
    void done();
};

PackageKit::PackageKit(const QDBusConnection &bus) : m_bus(bus)
{}

QCoro::Task<PackageKitResult> PackageKit::resolveInstalled(const QStringList &names) const
{
    return transaction(QStringLiteral("Resolve"), {QVariant::fromValue(filterInstalled), names});
}

QCoro::Task<PackageKitResult> PackageKit::removePackages(const QStringList &packageIds, bool simulate) const
{
    const quint64 flags = simulate ? transactionSimulate : transactionOnlyTrusted;
    // allow_deps: what depends on the package goes too, as the package
    // manager decides; autoremove: left off, so that nothing beyond the list
    // shown in the confirmation is removed.
    return transaction(QStringLiteral("RemovePackages"), {QVariant::fromValue(flags), packageIds, true, false});
}

QCoro::Task<PackageKitResult> PackageKit::transaction(QString method, QVariantList arguments) const
{
    // Copies: the coroutine may outlive this object.
    QDBusConnection bus = m_bus.value_or(QDBusConnection::systemBus());
    const std::chrono::milliseconds timeout = m_timeout;
    PackageKitResult result;
    if (!bus.isConnected())
        co_return result;
    const QDBusMessage create = QDBusMessage::createMethodCall(service, daemonPath, daemonInterface, createTransaction);
    // The daemon exits when idle: this call starts it again through the bus.
    const QDBusPendingReply<QDBusObjectPath> created = co_await bus.asyncCall(create, callTimeoutMs);
    if (created.isError()) {
        result.missing = created.error().type() == QDBusError::ServiceUnknown;
        result.error = created.error().message();
        co_return result;
    }
    result.reached = true;
    result.missing = false;
    const QString path = created.value().path();

    PackageKitTransactionListener listener;
    bus.connect(service, path, transactionInterface, packageSignal, &listener, SLOT(package(uint, QString, QString)));
    bus.connect(service, path, transactionInterface, errorCodeSignal, &listener, SLOT(errorCode(uint, QString)));
    bus.connect(service, path, transactionInterface, finishedSignal, &listener, SLOT(finished(uint, uint)));

    QDBusMessage call = QDBusMessage::createMethodCall(service, path, transactionInterface, method);
    call.setArguments(arguments);
    const QDBusPendingReply<> started = co_await bus.asyncCall(call, callTimeoutMs);
    if (started.isError()) {
        result.error = started.error().message();
    } else if (!listener.isDone && !(co_await qCoro(&listener, &PackageKitTransactionListener::done, timeout))) {
        result.error = tookTooLong();
    } else {
        result.succeeded = listener.exit == exitSuccess;
        result.packages = listener.packages;
        result.error = listener.error;
    }
    bus.disconnect(service, path, transactionInterface, packageSignal, &listener,
                   SLOT(package(uint, QString, QString)));
    bus.disconnect(service, path, transactionInterface, errorCodeSignal, &listener, SLOT(errorCode(uint, QString)));
    bus.disconnect(service, path, transactionInterface, finishedSignal, &listener, SLOT(finished(uint, uint)));
    co_return result;
}

} // namespace nuvrel

#include "PackageKit.moc"
