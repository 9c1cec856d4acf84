/*
 * Maps each type to one owning entry and drives the lifecycle of those that are controllers.
 * putRaw closes the old instance, stores the new one, tells the listener, then calls onInit and
 * queues onReady. removeRaw is the one way out, so clear and replacement close controllers alike.
 */
#include "common/registry.h"
#include "common/controller.h"
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>

Registry& Registry::instance()
{
    static Registry r;
    return r;
}

void* Registry::putRaw(std::type_index t, std::shared_ptr<void> obj, Controller* ctl)
{
    removeRaw(t, nullptr);
    void* raw = obj.get();
    m_entries[t] = Entry{std::move(obj), ctl, ++m_counter};
    if (m_putListener)
        m_putListener(t, raw);
    if (ctl) {
        ctl->onInit();
        QPointer<Controller> guard(ctl);
        // A removed controller can outlive its entry by a turn, so m_closed is tested as well as
        // the pointer.
        QTimer::singleShot(0, ctl, [guard] {
            if (guard && !guard->m_closed)
                guard->onReady();
        });
    }
    return raw;
}

void* Registry::findRaw(std::type_index t) const
{
    auto it = m_entries.find(t);
    return it == m_entries.end() ? nullptr : it->second.obj.get();
}

bool Registry::removeRaw(std::type_index t, const void* onlyIfInstance)
{
    auto it = m_entries.find(t);
    if (it == m_entries.end())
        return false;
    if (onlyIfInstance && it->second.obj.get() != onlyIfInstance)
        return false;
    // The entry leaves the map before onClose runs, so a lookup from there no longer finds it.
    Entry e = std::move(it->second);
    m_entries.erase(it);
    if (e.controller && !e.controller->m_closed) {
        e.controller->m_closed = true;
        e.controller->onClose();
    }
    if (e.controller && QCoreApplication::instance()) {
        // The page of a route is deleted on the next turn of the event loop; keep its controller
        // until then so that nothing the page still delivers meets a deleted controller.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [keep = std::move(e.obj)] {}, Qt::QueuedConnection);
    }
    return true;
}

void Registry::clear()
{
    // Keys are copied first, because removeRaw erases from the map.
    std::vector<std::pair<quint64, std::type_index>> all;
    for (auto& [t, e] : m_entries)
        all.emplace_back(e.order, t);
    std::sort(all.begin(), all.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (auto& [o, t] : all)
        removeRaw(t, nullptr);
}
