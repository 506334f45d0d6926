#pragma once

#include <QCoreApplication>
#include <QPointer>

#include <functional>
#include <memory>

namespace nuvrel {

// Carries the progress a scanner or an executor reports on its own threads to
// an object on the main thread. One lifetime rule for every flow: a value is
// delivered only while the receiver exists and the relay is open. A flow
// closes its relay before it publishes its results, so a value still on its
// way is dropped instead of turning the results back into progress.
template<typename Value>
class ProgressRelay
{
public:
    ProgressRelay(QObject *receiver, std::function<void(Value)> publish)
        : m_shared(std::make_shared<Shared>(Shared{receiver, std::move(publish), true}))
    {}

    // The callback to hand to the background task; callable from any thread.
    std::function<void(Value)> callback() const
    {
        return [shared = m_shared](Value value) {
            QCoreApplication *application = QCoreApplication::instance();
            if (!application)
                return;
            QMetaObject::invokeMethod(
                application,
                [shared, value] {
                    if (shared->receiver && shared->open)
                        shared->publish(value);
                },
                Qt::QueuedConnection);
        };
    }

    // Main thread only.
    void close() { m_shared->open = false; }

private:
    struct Shared
    {
        QPointer<QObject> receiver;
        std::function<void(Value)> publish;
        bool open; // read and written on the main thread only
    };
    std::shared_ptr<Shared> m_shared;
};

} // namespace nuvrel
