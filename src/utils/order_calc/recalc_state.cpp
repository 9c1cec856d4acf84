/*
 * Keeps one record of figures per cart line, position for position with the order's cart, and
 * answers from it which lines a set of keys reaches and what those lines add up to. Both queries
 * go through lines(), which catches up when the cart has grown, shrunk or moved in memory, while
 * regroupLines reorders cart and figures together. The flags that reach returns go by position, so
 * they fit sumOf only while the cart keeps its shape.
 */
#include "utils/order_calc/recalc_state.h"

std::vector<WorkLine>& RecalcState::lines()
{
    auto& cart = order.cartList;
    if (m_lines.size() == cart.size() && (cart.empty() || m_lines.front().line == &cart.front()))
        return m_lines; // the common case: nothing changed since the last call
    if (m_lines.size() > cart.size())
        m_lines.clear(); // lines were removed behind our back: read them all again
    // Growth may have moved the cart's storage, so the kept figures get fresh pointers before the
    // added lines are read. With 3 figures and 5 cart lines, 3 are relinked and positions 3 and 4
    // are read.
    pointAtCart();
    for (size_t i = m_lines.size(); i < cart.size(); ++i)
        m_lines.push_back(WorkLine::read(cart[i]));
    return m_lines;
}

void RecalcState::pointAtCart()
{
    auto& cart = order.cartList;
    for (size_t i = 0; i < m_lines.size(); ++i)
        m_lines[i].line = &cart[i];
}

void RecalcState::regroupLines(const std::vector<char>& drop, const std::vector<size_t>& appended)
{
    lines();
    auto& cart = order.cartList;
    std::vector<GoodsCartEntity> regrouped;
    std::vector<WorkLine> figures;
    regrouped.reserve(cart.size());
    figures.reserve(cart.size());
    for (size_t i = 0; i < cart.size(); ++i)
        if (!drop[i]) {
            regrouped.push_back(std::move(cart[i]));
            figures.push_back(std::move(m_lines[i]));
        }
    // Each position here must be marked in drop: an unmarked line was already moved out by the
    // loop above and would be moved a second time.
    for (size_t i : appended) {
        regrouped.push_back(std::move(cart[i]));
        figures.push_back(std::move(m_lines[i]));
    }
    cart = std::move(regrouped);
    m_lines = std::move(figures);
    // The numbers are kept by position, so the new order makes them stale.
    m_keys.clear();
    pointAtCart();
}

void RecalcState::numberKeys()
{
    const auto& cart = order.cartList;
    if (m_keys.size() == cart.size() && (cart.empty() || m_keysOf == &cart.front()))
        return;
    m_keys.assign(cart.size(), LineKeys());
    m_keysOf = cart.empty() ? nullptr : &cart.front();
    m_codes = StringNumbers(cart.size());
    m_categories = StringNumbers(cart.size());
    for (size_t i = 0; i < cart.size(); ++i) {
        const GoodsCartEntity& line = cart[i];
        if (line.barCode)
            m_keys[i].code = m_codes.number(*line.barCode);
        const QStringView category(line.categoryId);
        // Every line gets a category number, even for an empty text, so reach can index its marks
        // with it unchecked, unlike code and top.
        m_keys[i].category = m_categories.number(category);
        // A category "12.7.3" also numbers "12", so the key "12" reaches the line while "12.7"
        // does not.
        const qsizetype dot = category.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            m_keys[i].top = m_categories.number(category.left(dot));
    }
}

std::vector<char> RecalcState::reach(Reach by, const std::vector<QStringView>& keys)
{
    const auto& work = lines();
    std::vector<char> in(work.size());
    if (by == Reach::wholeOrder) {
        for (size_t i = 0; i < work.size(); ++i)
            in[i] = work[i].line->isSalesLock != 1;
        return in;
    }
    numberKeys();
    // The numbers the scope's keys have in this cart; keys of goods not in the cart reach nothing.
    const StringNumbers& ids = by == Reach::barCodes ? m_codes : m_categories;
    std::vector<char> marks(size_t(ids.size()));
    for (QStringView k : keys)
        if (const int at = ids.find(k); at >= 0)
            marks[size_t(at)] = 1;
    for (size_t i = 0; i < work.size(); ++i) {
        const LineKeys& k = m_keys[i];
        if (work[i].line->isSalesLock == 1)
            continue;
        in[i] = by == Reach::barCodes ? k.code >= 0 && marks[size_t(k.code)]
                                      : marks[size_t(k.category)] || (k.top >= 0 && marks[size_t(k.top)]);
    }
    return in;
}

Decimal RecalcState::sumOf(const std::vector<char>& reached, bool leaveOutMemberPriced, bool quantities)
{
    Decimal sum;
    const auto& work = lines();
    for (size_t i = 0; i < work.size(); ++i) {
        if (!reached[i] || (leaveOutMemberPriced && work[i].line->isMemberPrice))
            continue;
        sum += quantities ? work[i].number : work[i].totalPrice;
    }
    return sum;
}
