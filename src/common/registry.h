#pragma once
// The process-wide service registry: the one place that holds long-lived state. Services and
// controllers are put in by type and found by type; controllers get their lifecycle calls here.
#include <QObject>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

class Controller;

class Registry {
public:
    static Registry& instance();

    // Puts an instance under type T, replacing (and closing) any earlier one. A Controller gets
    // onInit() at once and onReady() on the next turn of the event loop.
    template <class T> T* put(std::shared_ptr<T> obj) { return static_cast<T*>(putRaw(typeid(T), obj, controllerOf(obj.get()))); }
    template <class T, class... A> T* emplace(A&&... args) { return put<T>(std::make_shared<T>(std::forward<A>(args)...)); }

    template <class T> T* find() const { return static_cast<T*>(findRaw(typeid(T))); }
    template <class T> bool isRegistered() const { return findRaw(typeid(T)) != nullptr; }
    // Removes the instance under T (calling onClose on a controller); false when none.
    template <class T> bool remove() { return removeRaw(typeid(T), nullptr); }

    // Type-erased forms, used by the navigator to remove what a route registered.
    void* findRaw(std::type_index t) const;
    bool removeRaw(std::type_index t, const void* onlyIfInstance);
    // Called for every put, with the type and instance; the navigator listens while it builds a route.
    using PutListener = std::function<void(std::type_index, const void*)>;
    void setPutListener(PutListener l) { m_putListener = std::move(l); }

    // Removes everything, newest first (tests and process end).
    void clear();

private:
    Registry() = default;
    template <class T> static Controller* controllerOf(T* p)
    {
        if constexpr (std::is_base_of_v<Controller, T>)
            return p;
        else
            return nullptr;
    }
    void* putRaw(std::type_index t, std::shared_ptr<void> obj, Controller* ctl);

    struct Entry {
        std::shared_ptr<void> obj;
        Controller* controller = nullptr;
        quint64 order = 0;
    };
    std::unordered_map<std::type_index, Entry> m_entries;
    quint64 m_counter = 0;
    PutListener m_putListener;
};
