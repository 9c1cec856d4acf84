#pragma once
// A number that keeps the kind it arrived as: a whole number stays an integer, a real stays a
// real, and each is written back as it came (8 as 8, 8.5 as 8.5, 0.0 as 0.0).
#include "common/json.h"
#include <QtGlobal>
#include <optional>
#include <variant>

class Num {
public:
    Num() = default; // the integer 0
    Num(int v) : m_v(qint64(v)) {}
    Num(qint64 v) : m_v(v) {}
    Num(double v) : m_v(v) {}

    bool isInt() const { return std::holds_alternative<qint64>(m_v); }
    bool isReal() const { return !isInt(); }
    double toDouble() const { return isInt() ? double(std::get<qint64>(m_v)) : std::get<double>(m_v); }
    // Cut toward zero for a real.
    qint64 toInt() const { return isInt() ? std::get<qint64>(m_v) : qint64(std::get<double>(m_v)); }

    Json toJson() const { return isInt() ? Json(std::get<qint64>(m_v)) : Json(std::get<double>(m_v)); }
    // Only a JSON number gives a Num.
    static std::optional<Num> fromJson(const Json& j)
    {
        if (j.is_number_integer() && !j.is_number_unsigned())
            return Num(j.get<qint64>());
        if (j.is_number_unsigned()) {
            const auto u = j.get<quint64>();
            if (u <= quint64(std::numeric_limits<qint64>::max()))
                return Num(qint64(u));
            return Num(double(u));
        }
        if (j.is_number_float())
            return Num(j.get<double>());
        return std::nullopt;
    }

    // Same kind and same value.
    bool operator==(const Num& o) const = default;

private:
    std::variant<qint64, double> m_v{qint64(0)};
};
