/*
 * Turns changes of an observed goods list into the row signals a Qt view needs. The ids in m_ids
 * are the rows last announced; each change of the list is compared with them by position and
 * becomes an insertion, a redraw or a reset. Record contents are read from the list itself, so
 * between a change and its announcement the two can differ in length.
 */
#include "components/cashier/goods_grid_model.h"

GoodsGridModel::GoodsGridModel(Observable<std::vector<GoodsInfoEntity>>& list, Sources sources, QObject* parent)
    : QAbstractListModel(parent), m_list(list), m_src(std::move(sources))
{
    for (const GoodsInfoEntity& g : m_list.get())
        m_ids.push_back(g.id);
    m_list.listen(this, [this] { listChanged(); });
}

void GoodsGridModel::listChanged()
{
    const auto& now = m_list.get();
    // A page appended: the rows before it stay, the view lays out only the new ones.
    bool appended = now.size() > m_ids.size();
    // With rows a, b and a new list a, b, c the prefix matches and only row 2 is inserted. An
    // empty model passes too, so its first goods arrive as an insertion at row 0, not as a reset.
    for (size_t i = 0; appended && i < m_ids.size(); ++i)
        appended = now[i].id == m_ids[i];
    if (appended) {
        const int first = int(m_ids.size());
        // rowCount reads m_ids, so the ids may grow only between the begin and end calls;
        // otherwise views see a count that does not fit the signal.
        beginInsertRows({}, first, int(now.size()) - 1);
        for (size_t i = m_ids.size(); i < now.size(); ++i)
            m_ids.push_back(now[i].id);
        endInsertRows();
        return;
    }
    const bool same = now.size() == m_ids.size() && std::equal(m_ids.begin(), m_ids.end(), now.begin(), [](const QString& id, const GoodsInfoEntity& g) { return id == g.id; });
    if (same) {
        // A tile replaced in place (a goods changed remotely, a seasonal price).
        refreshAll();
        return;
    }
    beginResetModel();
    m_ids.clear();
    for (const GoodsInfoEntity& g : now)
        m_ids.push_back(g.id);
    endResetModel();
}

int GoodsGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_ids.size()); }

QVariant GoodsGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_list.get().size()))
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_list.get()[size_t(index.row())].name;
    if (role == GoodsRole)
        return m_list.get()[size_t(index.row())].id;
    return {};
}

GoodsInfoEntity* GoodsGridModel::goodsAt(int row) const
{
    auto& list = m_list.mutableRef();
    // Checks both lengths, because a view may ask while the list has changed but the rows have
    // not. The pointer leads into the vector, so don't keep it across a change of the list.
    return row >= 0 && row < int(list.size()) && row < int(m_ids.size()) ? &list[size_t(row)] : nullptr;
}

double GoodsGridModel::cartNumber(int row) const
{
    const GoodsInfoEntity* g = goodsAt(row);
    return g && m_src.cartNumber ? m_src.cartNumber(*g) : 0.0;
}

std::optional<double> GoodsGridModel::remainNumber(int row) const
{
    const GoodsInfoEntity* g = goodsAt(row);
    return g && m_src.remainNumber ? m_src.remainNumber(*g) : std::nullopt;
}

void GoodsGridModel::refreshAll()
{
    // An empty model has no last index to name, so nothing is sent.
    if (!m_ids.empty())
        Q_EMIT dataChanged(index(0), index(int(m_ids.size()) - 1));
}
