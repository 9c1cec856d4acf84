/*
 * Finds or assigns a string's number by hashing its text and probing a slot table linearly; the
 * slots hold indexes into parallel lists of keys and hashes. The slot count stays a power of two
 * so that a mask can wrap the probe, and growth keeps at least half the slots empty, which is what
 * ends the search for an unknown string.
 */
#include "utils/order_calc/string_numbers.h"
#include <algorithm>
#include <bit>
#include <cstring>

StringNumbers::StringNumbers(size_t expected) : m_slots(std::bit_ceil(std::max<size_t>(16, expected * 2)), -1)
{
    m_keys.reserve(expected);
    m_hashes.reserve(expected);
}

std::uint64_t StringNumbers::hashOf(QStringView s)
{
    // Eight bytes (four UTF-16 units) at a time, each mixed by a multiply and a shift.
    const char* p = reinterpret_cast<const char*>(s.utf16());
    size_t n = size_t(s.size()) * 2;
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    auto mix = [&](std::uint64_t v) {
        h = (h ^ v) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    };
    for (; n >= 8; n -= 8, p += 8) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        mix(v);
    }
    // The last 2, 4 or 6 bytes are padded with zeros; the start value already depends on the
    // length.
    if (n > 0) {
        std::uint64_t v = 0;
        std::memcpy(&v, p, n);
        mix(v);
    }
    return h;
}

size_t StringNumbers::slotOf(QStringView s, std::uint64_t h) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
        const int k = m_slots[i];
        if (k < 0 || (m_hashes[size_t(k)] == h && m_keys[size_t(k)] == s))
            return i;
    }
}

int StringNumbers::find(QStringView s) const { return m_slots[slotOf(s, hashOf(s))]; }

int StringNumbers::number(QStringView s)
{
    const std::uint64_t h = hashOf(s);
    size_t i = slotOf(s, h);
    if (m_slots[i] >= 0)
        return m_slots[i];
    // With 16 slots the ninth key grows the table, as (8 + 1) * 2 is above 16. The slot found
    // before belongs to the old layout, so it is looked up again.
    if ((m_keys.size() + 1) * 2 > m_slots.size()) {
        grow();
        i = slotOf(s, h);
    }
    m_slots[i] = int(m_keys.size());
    m_keys.push_back(s);
    m_hashes.push_back(h);
    return m_slots[i];
}

void StringNumbers::grow()
{
    m_slots.assign(m_slots.size() * 2, -1);
    const size_t mask = m_slots.size() - 1;
    for (size_t k = 0; k < m_keys.size(); ++k) {
        size_t i = size_t(m_hashes[k]) & mask;
        // The stored keys are distinct, so the first empty slot will do without comparing texts.
        while (m_slots[i] >= 0)
            i = (i + 1) & mask;
        m_slots[i] = int(k);
    }
}
