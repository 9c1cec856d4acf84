#pragma once
// Numbers distinct strings 0, 1, 2... in the order they are first met: a small open-addressing
// table over their UTF-16 text, several times cheaper than a QHash for the few hundred keys of a
// cart. It keeps views, so the strings must outlive it and stay unchanged (a cart's ids, codes
// and categories during one recomputation).
#include <QStringView>
#include <cstdint>
#include <vector>

class StringNumbers {
public:
    explicit StringNumbers(size_t expected = 0);
    // The string's number; a new one when it is met for the first time.
    int number(QStringView s);
    // The string's number, or -1 when it was never met.
    int find(QStringView s) const;
    int size() const { return int(m_keys.size()); }

private:
    static std::uint64_t hashOf(QStringView s);
    size_t slotOf(QStringView s, std::uint64_t h) const; // its slot, or the empty one it would take
    void grow();

    std::vector<int> m_slots; // -1 when empty, else a number
    std::vector<QStringView> m_keys;
    std::vector<std::uint64_t> m_hashes;
};
