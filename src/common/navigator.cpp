/*
 * Keeps the stack of open routes and ties to each one the page and the controllers created while
 * it was built. pushFrame builds a route and dropFrame takes one down; the public calls combine
 * the two and finish with changed(), so one call announces one route change however many frames it
 * moved. framePopped carries a frame's result to whoever waits in pushForResult.
 */
#include "common/navigator.h"
#include "common/registry.h"
#include "utils/toast_utils.h"
#include <QDebug>
#include <qcoro/qcorosignal.h>

Navigator::Navigator(std::vector<RouteEntry> routes, QObject* parent) : QObject(parent), m_routes(std::move(routes)) {}

Navigator::~Navigator()
{
    // Frames go from the top down, each off the stack before it is dropped. No routeChanged is
    // sent on this path.
    while (!m_frames.empty()) {
        Frame f = std::move(m_frames.back());
        m_frames.pop_back();
        dropFrame(f, {});
    }
}

Navigator* Navigator::find() { return Registry::instance().find<Navigator>(); }

const RouteEntry* Navigator::entry(const QString& name) const
{
    for (const auto& r : m_routes) // the first entry of a name serves
        if (r.name == name)
            return &r;
    return nullptr;
}

bool Navigator::hasRoute(const QString& name) const { return entry(name) != nullptr; }

bool Navigator::pushFrame(const QString& name, const QVariant& arg)
{
    const RouteEntry* e = entry(name);
    if (!e) {
        qWarning() << "unknown route" << name;
        return false;
    }
    m_frames.push_back(Frame{m_nextId++, name, arg, nullptr, {}});
    // The listener looks the frame up by index because growth of m_frames would invalidate a
    // reference to it.
    const size_t index = m_frames.size() - 1;
    auto& reg = Registry::instance();
    // Whatever the binding or the builder puts into the registry is noted in order of arrival,
    // which dropFrame later walks backwards.
    reg.setPutListener([this, index](std::type_index t, const void* p) { m_frames[index].controllers.emplace_back(t, p); });
    m_building = &m_frames[index];
    if (e->binding)
        e->binding();
    QObject* page = e->builder ? e->builder(arg) : nullptr;
    m_building = nullptr;
    reg.setPutListener(nullptr);
    m_frames[index].page = page;
    if (page)
        Q_EMIT pageAdded(page, name);
    return true;
}

void Navigator::dropFrame(Frame& f, const QVariant& result)
{
    // The page pointer is null when the builder returned none or the page was destroyed elsewhere.
    // deleteLater only queues the deletion, so pageRemoved still reaches a live page.
    if (f.page) {
        Q_EMIT pageRemoved(f.page);
        f.page->deleteLater();
    }
    // Newest first, so a controller goes before the ones it was built on.
    for (auto it = f.controllers.rbegin(); it != f.controllers.rend(); ++it)
        Registry::instance().removeRaw(it->first, it->second);
    Q_EMIT framePopped(f.id, result);
}

void Navigator::changed()
{
    // Dismissing comes before the signal, so an overlay raised by a routeChanged handler is not
    // taken down here.
    ToastUtils::dismiss();
    Q_EMIT routeChanged(currentRoute());
}

void Navigator::push(const QString& name, const QVariant& arg)
{
    if (pushFrame(name, arg))
        changed();
}

void Navigator::replace(const QString& name, const QVariant& arg)
{
    // Checked before the stack is touched: an unknown name must not cost the current route its
    // frame.
    if (!entry(name)) {
        qWarning() << "unknown route" << name;
        return;
    }
    std::optional<Frame> old;
    if (!m_frames.empty()) {
        old = std::move(m_frames.back());
        m_frames.pop_back();
    }
    // The new route is built before the old one is dropped, so the old controllers are still
    // registered while its binding runs.
    pushFrame(name, arg);
    if (old)
        dropFrame(*old, {});
    changed();
}

void Navigator::resetTo(const QString& name, const QVariant& arg)
{
    if (!entry(name)) {
        qWarning() << "unknown route" << name;
        return;
    }
    // Sent while the old stack is still in place, so listeners can still query it.
    Q_EMIT stackResetting(name);
    std::vector<Frame> old = std::move(m_frames);
    m_frames.clear();
    pushFrame(name, arg);
    // With A, B, C open and a reset to D, D is built first, then C, B and A are dropped.
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        dropFrame(*it, {});
    changed();
}

void Navigator::back(const QVariant& result)
{
    if (m_frames.size() <= 1)
        return;
    Frame f = std::move(m_frames.back());
    m_frames.pop_back();
    dropFrame(f, result);
    changed();
}

QCoro::Task<QVariant> Navigator::pushForResult(const QString& name, const QVariant& arg)
{
    if (!pushFrame(name, arg))
        co_return QVariant();
    // The id is taken before changed(), whose handlers may navigate and put another frame on top.
    const quint64 id = m_frames.back().id;
    changed();
    for (;;) {
        auto [popped, result] = co_await qCoro(this, &Navigator::framePopped);
        // Other frames may be popped first, so the wait goes on until this id appears. A frame
        // removed by replace or resetTo yields an invalid QVariant.
        if (popped == id)
            co_return result;
    }
}

QString Navigator::currentRoute() const { return m_frames.empty() ? QString() : m_frames.back().name; }

QStringList Navigator::stack() const
{
    QStringList s;
    for (auto& f : m_frames)
        s << f.name;
    return s;
}

QVariant Navigator::arguments() const
{
    if (m_building)
        return m_building->arg;
    return m_frames.empty() ? QVariant() : m_frames.back().arg;
}

QObject* Navigator::currentPage() const { return m_frames.empty() ? nullptr : m_frames.back().page.data(); }
