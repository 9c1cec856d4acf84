#pragma once
// What the last failed backend call under a path prefix said, for a screen that must name the
// cause of a failed step (the data download beside "刷新重试"). Whoever wants to know puts a
// watch in the registry for the time it runs; ApiCall tells the registered watch of every failed
// call. The texts are the cashier's: the network, the backend's own message, or a reply in the
// wrong format.
#include <QString>
#include <optional>

struct ApiMeta;

struct ApiFailure {
    enum class Kind { network, backend, format };
    Kind kind;
    QString text;
};

class ApiFailureWatch {
public:
    explicit ApiFailureWatch(QString pathPrefix) : m_prefix(std::move(pathPrefix)) {}

    void clear() { m_last.reset(); }
    const std::optional<ApiFailure>& last() const { return m_last; }
    // Kept when the row's path starts with the prefix.
    void record(const ApiMeta& meta, ApiFailure failure);

    // The registered watch, told of a failure (nothing when none is registered).
    static void notify(const ApiMeta& meta, ApiFailure failure);

private:
    QString m_prefix;
    std::optional<ApiFailure> m_last;
};
