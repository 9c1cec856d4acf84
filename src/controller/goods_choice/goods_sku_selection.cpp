/*
 * Holds the state of one goods' choice and derives the rest from it. The constructor opens a tab,
 * places the given add-ons in groups and presets the spec values. From then on tapValue changes
 * m_values and has checkSku work out the disabled values and the SKU in force, while the add-on
 * taps change m_chosen within the limits of the groups in m_shown. The totals, the choice text and
 * confirm read m_sku and m_chosen afresh at every call, so nothing has to be refreshed for them.
 */
#include "controller/goods_choice/goods_sku_selection.h"
#include "common/decimal.h"
#include <QSet>
#include <algorithm>

namespace {
// Empty parts are kept, so a part's position is the index of its spec: "a,,b" gives three entries.
// No text gives an empty list, but an empty text gives one empty entry.
QStringList splitValues(const std::optional<QString>& text)
{
    if (!text)
        return {};
    return text->split(QLatin1Char(','));
}
} // namespace

GoodsSkuSelection::GoodsSkuSelection(GoodsInfoEntity goods, std::vector<GoodsAugmentEntity> groups, std::optional<QString> value,
                                     std::optional<std::vector<GoodsCartRecipe>> recipes)
    : m_goods(std::move(goods)), m_groups(std::move(groups))
{
    // setTab reads m_goods and m_groups, which the initialiser list has already filled.
    setTab(m_goods.recipeInfoMap.empty() ? QStringLiteral("all") : QStringLiteral("only"));

    // The add-ons to open with: each goes to the first group that offers its name, the goods' own
    // groups first; a name no group offers stays chosen and adds nothing.
    if (recipes) {
        // An own group stands in this list twice, which does no harm because the search stops at
        // the first match.
        std::vector<const GoodsAugmentEntity*> order;
        for (const GoodsInfoRecipeInfoMap& own : m_goods.recipeInfoMap)
            if (const GoodsAugmentEntity* g = group(own.id.value_or(QString())))
                order.push_back(g);
        for (const GoodsAugmentEntity& g : m_groups)
            order.push_back(&g);
        for (const GoodsCartRecipe& r : *recipes) {
            const QString name = r.name.value_or(QString());
            // Starts as an add-on without group and price, and stays so if no group offers the
            // name. The count is taken as given, without comparing it to the group's number.
            Chosen c{QString(), QString(), name, 0.0, r.number};
            for (const GoodsAugmentEntity* g : order) {
                if (!g->content)
                    continue;
                auto it = std::find_if(g->content->begin(), g->content->end(), [&](const GoodsAugmentContent& a) { return a.name.value_or(QString()) == name; });
                if (it != g->content->end()) {
                    c.groupId = g->id;
                    c.addOnId = it->id.value_or(QString());
                    c.price = it->basicPrice;
                    break;
                }
            }
            m_chosen.push_back(c);
        }
    }

    if (isSkuGoods()) {
        // Without a given value the first SKU's specs are preset. The list is then brought to
        // specCount() entries: for two specs "大" becomes "大" and an empty entry, and a third value
        // is cut off. checkSku comes last because it matches values by position.
        m_values = value ? splitValues(value) : (m_goods.skuList.empty() ? QStringList() : splitValues(m_goods.skuList.front().specSnap));
        // One entry per 规格.
        while (m_values.size() < specCount())
            m_values << QString();
        while (m_values.size() > specCount())
            m_values.removeLast();
        checkSku();
    } else if (!m_goods.skuList.empty()) {
        // For goods of other types m_values stays empty, so tapValue returns at once and this SKU
        // remains in force.
        m_sku = m_goods.skuList.front();
    }
}

// k must lie within 0 and specCount() - 1, as skuSnap is indexed without a check; the same holds
// for specValues.
QString GoodsSkuSelection::specName(int k) const { return m_goods.skuSnap[size_t(k)].name.value_or(QString()); }

QStringList GoodsSkuSelection::specValues(int k) const { return splitValues(m_goods.skuSnap[size_t(k)].value); }

bool GoodsSkuSelection::isChosen(int k, const QString& value) const { return k < m_values.size() && m_values[k] == value; }

void GoodsSkuSelection::tapValue(int k, const QString& value)
{
    if (k < 0 || k >= m_values.size() || isDisabled(value))
        return;
    m_values[k] = m_values[k] == value ? QString() : value;
    checkSku();
}

// Sorts the values of the SKUs by whether they occur together with a chosen value. With SKUs "大,红"
// and "小,蓝" and 大 chosen, 红 is combinable and 蓝 conflicting, so 蓝 is disabled. A value that
// conflicts in one SKU but combines in another stays enabled, and one chosen value that it
// combines with is enough for that.
void GoodsSkuSelection::checkSku()
{
    QSet<QString> combinable, conflicting;
    for (int i = 0; i < m_values.size(); ++i) {
        const QString& v = m_values[i];
        if (v.isEmpty())
            continue;
        for (const GoodsInfoSkuList& sku : m_goods.skuList) {
            QStringList parts = splitValues(sku.specSnap);
            // takeAt removes the chosen value's own spec from the parts, so this value does not
            // disable its alternatives: with 大 chosen, 小 can still be tapped.
            const QString taken = i < parts.size() ? parts.takeAt(i) : QString();
            QSet<QString>& into = taken == v ? combinable : conflicting;
            for (const QString& p : parts)
                into.insert(p);
        }
    }
    m_disabled.clear();
    // In the order the values are offered, each once.
    for (int k = 0; k < specCount(); ++k)
        for (const QString& v : specValues(k))
            if (conflicting.contains(v) && !combinable.contains(v) && !m_disabled.contains(v))
                m_disabled << v;

    // Reset first, so an incomplete or unmatched choice leaves the empty SKU that hasSku reports
    // as none. The values "大" and "红" must join to exactly "大,红"; if several SKUs carry that text,
    // the last in the list stays. The isEmpty test is needed because none_of is true for an empty
    // list.
    m_sku = GoodsInfoSkuList();
    if (std::none_of(m_values.begin(), m_values.end(), [](const QString& v) { return v.isEmpty(); }) && !m_values.isEmpty()) {
        const QString joined = m_values.join(QLatin1Char(','));
        for (const GoodsInfoSkuList& sku : m_goods.skuList)
            if (sku.specSnap.value_or(QString()) == joined)
                m_sku = sku;
    }
}

const GoodsAugmentEntity* GoodsSkuSelection::group(const QString& id) const
{
    for (const GoodsAugmentEntity& g : m_groups)
        if (g.id == id)
            return &g;
    return nullptr;
}

std::vector<GoodsSkuSelection::Tab> GoodsSkuSelection::tabs() const
{
    std::vector<Tab> out;
    if (!m_goods.recipeInfoMap.empty())
        out.push_back({QStringLiteral("only"), QStringLiteral("常用")});
    out.push_back({QStringLiteral("all"), QStringLiteral("全部")});
    for (const GoodsAugmentEntity& g : m_groups)
        out.push_back({g.id, g.name});
    return out;
}

// Rebuilds m_shown for the tab and leaves m_chosen alone, so choices survive a change of tab. A
// key that is neither "all", "only" nor a group id shows nothing. Pointers from shownGroup do not
// outlive this call.
void GoodsSkuSelection::setTab(const QString& key)
{
    m_tab = key;
    m_shown.clear();
    auto whole = [](const GoodsAugmentEntity& g) { return Group{g.id, g.name, g.number, g.content.value_or(std::vector<GoodsAugmentContent>{})}; };
    if (key == QLatin1String("all")) {
        for (const GoodsAugmentEntity& g : m_groups)
            m_shown.push_back(whole(g));
    } else if (key == QLatin1String("only")) {
        for (const GoodsInfoRecipeInfoMap& own : m_goods.recipeInfoMap) {
            const GoodsAugmentEntity* g = group(own.id.value_or(QString()));
            if (!g || !own.content)
                continue;
            // Names, prices and the limit come from the shop's group; the goods' own record merely
            // selects add-ons by id. They appear in the shop's order, and a group with no matching
            // id is still shown, without content.
            Group shown{g->id, g->name, g->number, {}};
            for (const GoodsAugmentContent& a : g->content.value_or(std::vector<GoodsAugmentContent>{}))
                if (std::find(own.content->begin(), own.content->end(), a.id.value_or(QString())) != own.content->end())
                    shown.content.push_back(a);
            m_shown.push_back(std::move(shown));
        }
    } else if (const GoodsAugmentEntity* g = group(key)) {
        m_shown.push_back(whole(*g));
    }
}

const GoodsSkuSelection::Group* GoodsSkuSelection::shownGroup(const QString& id) const
{
    for (const Group& g : m_shown)
        if (g.id == id)
            return &g;
    return nullptr;
}

// The iterator is good until m_chosen next grows or shrinks, so take it anew after choose or an
// erase.
std::vector<GoodsSkuSelection::Chosen>::iterator GoodsSkuSelection::find(const QString& groupId, const QString& addOnId)
{
    return std::find_if(m_chosen.begin(), m_chosen.end(), [&](const Chosen& c) { return c.groupId == groupId && c.addOnId == addOnId; });
}

qint64 GoodsSkuSelection::count(const QString& groupId, const QString& addOnId) const
{
    for (const Chosen& c : m_chosen)
        if (c.groupId == groupId && c.addOnId == addOnId)
            return c.count;
    return 0;
}

qint64 GoodsSkuSelection::groupTotal(const QString& groupId) const
{
    qint64 total = 0;
    for (const Chosen& c : m_chosen)
        if (c.groupId == groupId)
            total += c.count;
    return total;
}

// The limit counts pieces, not kinds: with number 3, two of one add-on and one of another fill the
// group. A group absent from the current tab has no room.
bool GoodsSkuSelection::hasRoom(const QString& groupId) const
{
    const Group* g = shownGroup(groupId);
    return g && groupTotal(groupId) < g->number;
}

// Copies name and price into the choice, so the entry no longer depends on m_shown. An id the
// shown group lacks adds nothing.
void GoodsSkuSelection::choose(const Group& g, const QString& addOnId, qint64 count)
{
    for (const GoodsAugmentContent& a : g.content)
        if (a.id.value_or(QString()) == addOnId) {
            m_chosen.push_back(Chosen{g.id, addOnId, a.name.value_or(QString()), a.basicPrice, count});
            return;
        }
}

void GoodsSkuSelection::tapPlain(const QString& groupId, const QString& addOnId)
{
    const Group* g = shownGroup(groupId);
    if (!g)
        return;
    auto it = find(groupId, addOnId);
    // Kept as a bool because the erase below invalidates the iterator.
    const bool wasChosen = it != m_chosen.end();
    // A limit of 1 works like a radio button that can be cleared: another add-on replaces the
    // chosen one, and a second tap on the same one leaves the group empty.
    if (g->number == 1) {
        std::erase_if(m_chosen, [&](const Chosen& c) { return c.groupId == groupId; });
        if (!wasChosen)
            choose(*g, addOnId, 1);
    } else if (wasChosen) {
        m_chosen.erase(it);
    } else if (hasRoom(groupId)) {
        choose(*g, addOnId, 1);
    }
}

void GoodsSkuSelection::tapStep(const QString& groupId, const QString& addOnId)
{
    const Group* g = shownGroup(groupId);
    if (!g)
        return;
    // Unlike in tapPlain, tapping the chosen add-on again keeps it, with a count of 1.
    if (g->number == 1) {
        std::erase_if(m_chosen, [&](const Chosen& c) { return c.groupId == groupId; });
        choose(*g, addOnId, 1);
        return;
    }
    if (!hasRoom(groupId))
        return;
    auto it = find(groupId, addOnId);
    if (it == m_chosen.end())
        choose(*g, addOnId, 1);
    else
        ++it->count;
}

void GoodsSkuSelection::tapMinus(const QString& groupId, const QString& addOnId)
{
    // No shownGroup check here, so an add-on can be reduced whichever tab is open. The last piece
    // removes the entry, which keeps zero counts out of m_chosen.
    auto it = find(groupId, addOnId);
    if (it == m_chosen.end())
        return;
    if (it->count > 1)
        --it->count;
    else
        m_chosen.erase(it);
}

void GoodsSkuSelection::clearRecipes() { m_chosen.clear(); }

// Two add-ons at 1.5 and one at 2 give 5. Entries without a group, or with a price of zero or
// less, add nothing.
double GoodsSkuSelection::totalRecipePrice() const
{
    Decimal total;
    for (const Chosen& c : m_chosen)
        if (!c.groupId.isEmpty() && c.price > 0)
            total += Decimal::fromDouble(c.price) * Decimal(c.count);
    return total.toDouble();
}

double GoodsSkuSelection::totalPrice() const { return Money::add(skuPrice(), totalRecipePrice()); }

// SKU "大,红" with 珍珠 chosen in two groups reads "大,红,珍珠", as a name is listed once.
QString GoodsSkuSelection::choiceText() const
{
    QStringList names;
    for (const Chosen& c : m_chosen)
        if (!names.contains(c.name))
            names << c.name;
    QString out = isSkuGoods() ? m_sku.specSnap.value_or(QString()) : QString();
    if (isSkuGoods() && !names.isEmpty())
        out += QLatin1Char(',');
    return out + names.join(QLatin1Char(','));
}

std::optional<GoodsSkuSelection::Result> GoodsSkuSelection::confirm() const
{
    // Goods of other types pass even without any SKU; the result then holds the empty one.
    if (isSkuGoods() && !hasSku())
        return std::nullopt;
    Result r;
    r.sku = m_sku;
    if (!m_chosen.empty()) {
        std::vector<GoodsCartRecipe> list;
        for (const Chosen& c : m_chosen) {
            // Merging is by name alone: 珍珠 once from one group and twice from another become one
            // entry with number 3. The total below is still taken from the unmerged m_chosen, so
            // each group's own price counts.
            auto it = std::find_if(list.begin(), list.end(), [&](const GoodsCartRecipe& x) { return x.name.value_or(QString()) == c.name; });
            if (it != list.end()) {
                it->number += c.count;
            } else {
                GoodsCartRecipe x;
                x.name = c.name;
                x.number = c.count;
                list.push_back(x);
            }
        }
        r.recipe = std::move(list);
    }
    r.totalRecipePrice = totalRecipePrice();
    return r;
}
