/*
 * Tests DBusNotifier against a RecordingServer exported on a private session bus, and
 * DeferredNotifier against a RecordingNotifier. initTestCase starts the bus once and points the
 * session-bus address at it. init gives each test a fresh server, which a test registers through
 * startServer only when it wants a server present. cleanup unregisters the service name and the
 * object, so the next test starts with no server. Clicks travel back as ActionInvoked signals sent
 * on the server's connection, and the notifier has to map the server's id back to the identifier
 * it posted under.
 */
#include "platform/DBusNotifier.h"
#include "platform/DeferredNotifier.h"
#include "support/RecordingNotifier.h"
#include "support/PrivateSessionBus.h"

#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace nuvrel;

namespace {

// The well-known freedesktop notification service name and object path, which the notifier
// addresses.
const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");

// One Notify call as the server saw it, plus the id the server answered with; the icon argument is
// not kept.
struct Received
{
    QString appName;
    uint replacesId = 0;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int timeout = 0;
    uint id = 0;
};

} // namespace

// A notification server that records every Notify call. It answers like a
// real server (a replaced notification keeps its id), or holds its answers
// back until told to send them.
class RecordingServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QList<Received> received;
    // When true, Notify holds its reply until releaseReplies, so the client goes on waiting for
    // the id.
    bool holdReplies = false;

    // What the server sends when the user clicks notification id.
    void click(uint id, const QString &actionKey = QStringLiteral("default"))
    {
        // A signal from the notification object carrying the notification id and the action key,
        // in the order ActionInvoked defines.
        QDBusMessage signal = QDBusMessage::createSignal(objectPath, serviceName, QStringLiteral("ActionInvoked"));
        signal << id << actionKey;
        QDBusConnection(m_connectionName).send(signal);
    }
    // Set by init to the server connection's name, so click can send on that same connection.
    QString m_connectionName;

    void releaseReplies()
    {
        // Sends each held reply, carrying the id Notify chose, in the order the calls arrived.
        for (const Held &held : std::as_const(m_held))
            held.connection.send(held.call.createReply(held.id));
        m_held.clear();
    }

public slots:
    uint Notify(const QString &appName, uint replacesId, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        // A nonzero replacesId is reused only if the server issued it before, otherwise a new id
        // is given. With ids 1 and 2 issued (m_nextId 3), replacesId 2 keeps 2 and replacesId 7
        // gets 3.
        const uint id = replacesId != 0 && replacesId < m_nextId ? replacesId : m_nextId++;
        received.append({appName, replacesId, summary, body, actions, hints, timeout, id});
        if (holdReplies) {
            // With a delayed reply, QtDBus ignores the return value below; the id reaches the
            // caller only when releaseReplies runs.
            setDelayedReply(true);
            m_held.append({connection(), message(), id});
        }
        return id;
    }

private:
    struct Held
    {
        QDBusConnection connection;
        QDBusMessage call;
        uint id;
    };
    // Starts at 1 because 0 means no notification to replace.
    uint m_nextId = 1;
    QList<Held> m_held;
};

class NotificationsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void postsTitleAndBody();
    void repeatedIdentifierReplaces();
    void repeatWhileAwaitingIdStillReplaces();
    void noServerDropsAndRecovers();
    void noBusDrops();
    void aClickReachesTheHandlerWithItsIdentifier();
    void deferredNotifierIsMadeOnFirstUseAndPassesClicksOn();

private:
    bool startServer();

    std::unique_ptr<test::PrivateSessionBus> m_bus;
    std::unique_ptr<RecordingServer> m_server;
    // Starts out as an unconnected placeholder; initTestCase replaces it with the server's
    // connection on the private bus.
    QDBusConnection m_serverConnection{QString()};
};

void NotificationsTest::initTestCase()
{
    m_bus = std::make_unique<test::PrivateSessionBus>();
    QVERIFY2(m_bus->isRunning(), qPrintable(m_bus->errorString()));
    // The default notifier talks to "the session bus": make that ours, never
    // the session of whoever runs the tests.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8());
    m_serverConnection = m_bus->connect(QStringLiteral("server"));
    QVERIFY(m_serverConnection.isConnected());
}

void NotificationsTest::init()
{
    m_server = std::make_unique<RecordingServer>();
    m_server->m_connectionName = m_serverConnection.name();
}

void NotificationsTest::cleanup()
{
    m_serverConnection.unregisterService(serviceName);
    m_serverConnection.unregisterObject(objectPath);
    m_server.reset();
}

bool NotificationsTest::startServer()
{
    // The object is exported before the name is taken, so a client can never reach the name
    // without finding the object.
    return m_serverConnection.registerObject(objectPath, m_server.get(), QDBusConnection::ExportAllSlots)
        && m_serverConnection.registerService(serviceName);
}

void NotificationsTest::postsTitleAndBody()
{
    QVERIFY(startServer());
    // The default constructor uses the session bus, which initTestCase pointed at the private one.
    DBusNotifier notifier; // the session bus, which is ours here
    notifier.post(QStringLiteral("nuvrel.lowDiskSpace"), QStringLiteral("Low Disk Space"),
                  QStringLiteral("Only 4.2 GB free on your startup disk."));
    notifier.post(QStringLiteral("nuvrel.trashSize"), QStringLiteral("Trash Is Getting Full"),
                  QStringLiteral("Your Trash holds 2.1 GB — “Empty” it to free space."));

    QTRY_COMPARE(m_server->received.size(), 2);
    const Received first = m_server->received.at(0);
    QCOMPARE(first.appName, QStringLiteral("Nuvrel"));
    QCOMPARE(first.summary, QStringLiteral("Low Disk Space"));
    QCOMPARE(first.body, QStringLiteral("Only 4.2 GB free on your startup disk."));
    QCOMPARE(first.replacesId, 0u);
    // A click on the notification is its default action; it sounds like one.
    QCOMPARE(first.actions.value(0), QStringLiteral("default"));
    // Actions come in key and label pairs, so one default action makes two strings.
    QCOMPARE(first.actions.size(), 2);
    QCOMPARE(first.hints.value(QStringLiteral("sound-name")).toString(), QStringLiteral("message-new-instant"));
    // -1 leaves the display time to the server.
    QCOMPARE(first.timeout, -1);
    const Received second = m_server->received.at(1);
    QCOMPARE(second.summary, QStringLiteral("Trash Is Getting Full"));
    QCOMPARE(second.body, QStringLiteral("Your Trash holds 2.1 GB — “Empty” it to free space."));
    QCOMPARE(second.replacesId, 0u);
}

void NotificationsTest::repeatedIdentifierReplaces()
{
    QVERIFY(startServer());
    // A client connection of its own, so this test's ids cannot mix with other clients'.
    DBusNotifier notifier(m_bus->connect(QStringLiteral("client-repeat")));
    notifier.post(QStringLiteral("nuvrel.a"), QStringLiteral("A1"), QStringLiteral("first"));
    notifier.post(QStringLiteral("nuvrel.b"), QStringLiteral("B1"), QStringLiteral("other"));
    QTRY_COMPARE(m_server->received.size(), 2);

    notifier.post(QStringLiteral("nuvrel.a"), QStringLiteral("A2"), QStringLiteral("second"));
    QTRY_COMPARE(m_server->received.size(), 3);
    const Received again = m_server->received.at(2);
    QCOMPARE(again.summary, QStringLiteral("A2"));
    QCOMPARE(again.body, QStringLiteral("second"));
    QCOMPARE(again.replacesId, m_server->received.at(0).id);
    // A different identifier must not replace the first one's notification.
    QVERIFY(again.replacesId != m_server->received.at(1).id);
}

void NotificationsTest::repeatWhileAwaitingIdStillReplaces()
{
    // Replies are held, so the notifier never learns A1's id until they are released.
    m_server->holdReplies = true;
    QVERIFY(startServer());
    DBusNotifier notifier(m_bus->connect(QStringLiteral("client-held")));
    notifier.post(QStringLiteral("nuvrel.a"), QStringLiteral("A1"), QStringLiteral("first"));
    notifier.post(QStringLiteral("nuvrel.a"), QStringLiteral("A2"), QStringLiteral("second"));
    notifier.post(QStringLiteral("nuvrel.a"), QStringLiteral("A3"), QStringLiteral("third"));
    // Another identifier does not wait for the first one's answer.
    notifier.post(QStringLiteral("nuvrel.b"), QStringLiteral("B1"), QStringLiteral("other"));
    // A2 and A3 wait for A1's id; only A1 and the independent B1 reach the server.
    QTRY_COMPARE(m_server->received.size(), 2);
    QCOMPARE(m_server->received.at(0).summary, QStringLiteral("A1"));
    QCOMPARE(m_server->received.at(1).summary, QStringLiteral("B1"));

    m_server->holdReplies = false;
    m_server->releaseReplies();
    // Only the latest waiting post is sent, and it replaces the first.
    QTRY_COMPARE(m_server->received.size(), 3);
    const Received last = m_server->received.at(2);
    QCOMPARE(last.summary, QStringLiteral("A3"));
    // A3 carries A1's id, so the server replaces A1 rather than showing a second notification.
    QCOMPARE(last.replacesId, m_server->received.at(0).id);
}

void NotificationsTest::noServerDropsAndRecovers()
{
    QDBusConnection client = m_bus->connect(QStringLiteral("client-noserver"));
    DBusNotifier notifier(client);
    notifier.post(QStringLiteral("nuvrel.a"), QStringLiteral("Lost"), QStringLiteral("nobody listens"));
    // The bus handles one connection's messages in order: once this call is
    // answered, the post above has been refused for want of a server.
    QVERIFY(!client.interface()->isServiceRegistered(serviceName).value());
    // A server that appears later gets the next post as a new notification.
    QVERIFY(startServer());
    notifier.post(QStringLiteral("nuvrel.a"), QStringLiteral("Found"), QStringLiteral("now someone does"));
    QTRY_COMPARE(m_server->received.size(), 1);
    QCOMPARE(m_server->received.at(0).summary, QStringLiteral("Found"));
    // The refused post left no id behind, so the next one is new rather than a replacement.
    QCOMPARE(m_server->received.at(0).replacesId, 0u);
}

void NotificationsTest::noBusDrops()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString absent = QStringLiteral("unix:path=") + folder.filePath(QStringLiteral("no-bus-here"));
    QDBusConnection nowhere = QDBusConnection::connectToBus(absent, QStringLiteral("nowhere"));
    // The socket does not exist, so the connection never opens; the posts below must simply be
    // dropped.
    QVERIFY(!nowhere.isConnected());
    DBusNotifier notifier(nowhere);
    notifier.requestAuthorization();
    notifier.post(QStringLiteral("nuvrel.a"), QStringLiteral("Lost"), QStringLiteral("no bus"));
    notifier.post(QStringLiteral("nuvrel.a"), QStringLiteral("Lost again"), QStringLiteral("still no bus"));
    // Removes the named connection so a later connectToBus with that name starts afresh.
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

void NotificationsTest::aClickReachesTheHandlerWithItsIdentifier()
{
    QVERIFY(startServer());
    DBusNotifier notifier;
    QStringList clicked;
    notifier.setActivationHandler([&clicked](const QString &identifier) { clicked << identifier; });
    notifier.post(QStringLiteral("nuvrel.trashSize"), QStringLiteral("Trash Is Getting Large"), QStringLiteral("a"));
    notifier.post(QStringLiteral("nuvrel.lowRAM"), QStringLiteral("Memory Pressure High"), QStringLiteral("b"));
    QTRY_COMPARE(m_server->received.size(), 2);
    // Let both ids come back to the notifier.
    QTest::qWait(100);

    // Clicks the second notification by the id the server gave it.
    m_server->click(m_server->received.at(1).id);
    QTRY_COMPARE(clicked, QStringList{QStringLiteral("nuvrel.lowRAM")});
    // Another program's notification and an action we never offered are not ours.
    m_server->click(999);
    m_server->click(m_server->received.at(0).id, QStringLiteral("other"));
    // The default action on the first notification maps back to its own identifier.
    m_server->click(m_server->received.at(0).id);
    QTRY_COMPARE(clicked, (QStringList{QStringLiteral("nuvrel.lowRAM"), QStringLiteral("nuvrel.trashSize")}));
}

void NotificationsTest::deferredNotifierIsMadeOnFirstUseAndPassesClicksOn()
{
    RecordingNotifier *made = nullptr;
    // The factory records what it makes, so the test can see when and how often it runs.
    DeferredNotifier notifier([&made]() -> std::unique_ptr<Notifier> {
        auto recorder = std::make_unique<RecordingNotifier>();
        made = recorder.get();
        return recorder;
    });
    QStringList clicked;
    // The handler is set before the inner notifier exists, so DeferredNotifier has to pass it on
    // when it builds one.
    notifier.setActivationHandler([&clicked](const QString &identifier) { clicked << identifier; });
    QVERIFY(!made); // nothing connects before a notification is wanted
    notifier.post(QStringLiteral("nuvrel.a"), QStringLiteral("Title"), QStringLiteral("Body"));
    QVERIFY(made);
    RecordingNotifier *const first = made;
    notifier.requestAuthorization();
    QCOMPARE(made, first); // made once
    QCOMPARE(
        made->posted(),
        (QList<PostedNotification>{{QStringLiteral("nuvrel.a"), QStringLiteral("Title"), QStringLiteral("Body")}}));
    // The authorization request was forwarded to the same inner notifier.
    QCOMPARE(made->authorizationRequests(), 1);
    // A click raised by the inner notifier reaches the handler given to the outer one.
    made->click(QStringLiteral("nuvrel.a"));
    QCOMPARE(clicked, QStringList{QStringLiteral("nuvrel.a")});
}

QTEST_GUILESS_MAIN(NotificationsTest)
#include "tst_notifications.moc"
