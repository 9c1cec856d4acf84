#pragma once
// Observable state that views subscribe to: a value and a Qt signal raised on every change.
// Subscriptions are tied to a context QObject, so a view that goes away stops listening.
#include <QMap>
#include <QObject>
#include <concepts>
#include <memory>
#include <utility>
#include <vector>

class ObservableNotifier : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void changed();
};

// Whether set() can tell an unchanged value: a list or map of records without == cannot.
template <class T> struct ObservableComparable : std::bool_constant<std::equality_comparable<T>> {};
template <class T, class A> struct ObservableComparable<std::vector<T, A>> : ObservableComparable<T> {};
template <class K, class V> struct ObservableComparable<QMap<K, V>> : ObservableComparable<V> {};

template <class T>
class Observable {
public:
    Observable() : m_n(std::make_unique<ObservableNotifier>()) {}
    explicit Observable(T v) : m_v(std::move(v)), m_n(std::make_unique<ObservableNotifier>()) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& get() const { return m_v; }
    const T& operator()() const { return m_v; }

    // Sets the value; a value equal to the current one raises nothing.
    void set(T v)
    {
        if constexpr (ObservableComparable<T>::value) {
            if (v == m_v)
                return;
        }
        m_v = std::move(v);
        Q_EMIT m_n->changed();
    }
    Observable& operator=(T v)
    {
        set(std::move(v));
        return *this;
    }
    // Changes the value in place and notifies once.
    template <class F> void update(F&& f)
    {
        f(m_v);
        Q_EMIT m_n->changed();
    }
    // Notifies without a change of the value (after a field of a record was changed in place).
    void refresh() { Q_EMIT m_n->changed(); }
    T& mutableRef() { return m_v; }

    template <class F> QMetaObject::Connection listen(QObject* context, F&& f)
    {
        return QObject::connect(m_n.get(), &ObservableNotifier::changed, context, std::forward<F>(f));
    }
    ObservableNotifier* notifier() const { return m_n.get(); }

private:
    T m_v{};
    std::unique_ptr<ObservableNotifier> m_n;
};
