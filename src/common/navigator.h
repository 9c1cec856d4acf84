#pragma once
// Named-route navigation over a stack of pages. Entering a route runs its binding (which may put
// controllers into the registry) and its page builder; the controllers put in while a route was
// being built are removed again when that route leaves the stack. Every change of route
// dismisses the busy overlay. The navigator knows nothing of widgets: a page is any QObject, and
// the view (the router view of the main window) shows the pages it is told about.
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <typeindex>
#include <vector>
#include <qcoro/qcorotask.h>

struct RouteEntry {
    QString name;
    std::function<void()> binding;                    // optional; runs before the page is built
    std::function<QObject*(const QVariant&)> builder; // builds the page; may return null in tests
};

class Navigator : public QObject {
    Q_OBJECT
public:
    explicit Navigator(std::vector<RouteEntry> routes, QObject* parent = nullptr);
    ~Navigator() override;

    // The registered navigator (null when none).
    static Navigator* find();

    void push(const QString& name, const QVariant& arg = {});    // on top of the stack
    void replace(const QString& name, const QVariant& arg = {}); // in place of the current route
    void resetTo(const QString& name, const QVariant& arg = {}); // clears the stack, then pushes
    void back(const QVariant& result = {});                      // pops (never the last route)
    // Pushes and completes with the value the route is popped with (invalid when none).
    QCoro::Task<QVariant> pushForResult(const QString& name, const QVariant& arg = {});

    QString currentRoute() const;
    QStringList stack() const;
    int depth() const { return int(m_frames.size()); }
    // The argument of the current route (the route being built while its controllers init).
    QVariant arguments() const;
    QObject* currentPage() const;
    bool hasRoute(const QString& name) const;

Q_SIGNALS:
    void pageAdded(QObject* page, const QString& name);
    void pageRemoved(QObject* page);
    void routeChanged(const QString& current);
    void framePopped(quint64 frameId, const QVariant& result);
    // resetTo is about to replace the whole stack (a sign-in that ended, a shift that ended):
    // what was open over the old pages (dialogs) goes with them.
    void stackResetting(const QString& next);

private:
    struct Frame {
        quint64 id;
        QString name;
        QVariant arg;
        QPointer<QObject> page;
        std::vector<std::pair<std::type_index, const void*>> controllers;
    };
    const RouteEntry* entry(const QString& name) const;
    bool pushFrame(const QString& name, const QVariant& arg);
    void dropFrame(Frame& f, const QVariant& result);
    void changed();

    std::vector<RouteEntry> m_routes;
    std::vector<Frame> m_frames;
    const Frame* m_building = nullptr;
    quint64 m_nextId = 1;
};
