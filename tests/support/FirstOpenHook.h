#pragma once

#include <QByteArray>
#include <QList>
#include <functional>
#include <thread>

namespace nuvrel::test {

// Holds back the first opening of any of the given folders until an action
// has run, so that a test can change the tree at an exact point of a walk
// (an entry that vanishes after it was listed). Uses fanotify permission
// events, which need privileges: check isActive(). The action must not open
// any of the watched folders itself.
class FirstOpenHook
{
public:
    FirstOpenHook(const QList<QByteArray> &folders, std::function<void(const QByteArray &opened)> action);
    ~FirstOpenHook();
    FirstOpenHook(const FirstOpenHook &) = delete;
    FirstOpenHook &operator=(const FirstOpenHook &) = delete;

    bool isActive() const { return m_thread.joinable(); }

private:
    void listen();

    std::function<void(const QByteArray &)> m_action;
    int m_fanotify = -1;
    int m_stop = -1;
    std::thread m_thread;
};

} // namespace nuvrel::test
