#pragma once
// The contents of a set meal: the fixed goods under "必选" or their group's heading, one button per
// goods of each choice group ("主食(3选1)"), picked buttons showing the merged count. "确认" takes
// the choice only when every group is complete ("选择数量不正确"). No dialog at all when no group
// leaves a choice.
#include "controller/goods_choice/group_goods_selection.h"
#include <QWidget>
#include <memory>
#include <qcoro/qcorotask.h>

class GoodsDialogHeader;
class QPushButton;

class GroupGoodsDialog : public QWidget {
    Q_OBJECT
public:
    using Slot = std::shared_ptr<std::vector<GoodsInfoGroupSnapGoods>>;
    GroupGoodsDialog(const GoodsInfoEntity& goods, Slot out, QWidget* parent = nullptr);

    GroupGoodsSelection& selection() { return m_sel; }
    GoodsDialogHeader* header() const { return m_header; }
    // The button of goods g in group i.
    QPushButton* choiceButton(int group, int goods) const;
    QStringList headings() const;
    void confirm();
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void refresh();
    GroupGoodsSelection m_sel;
    Slot m_out;
    GoodsDialogHeader* m_header;
    std::vector<std::vector<QPushButton*>> m_buttons;
    QStringList m_headings;
    QPushButton* m_confirm;
    QPushButton* m_cancel;
};

QCoro::Task<std::vector<GoodsInfoGroupSnapGoods>> groupGoodsDialog(QWidget* context, GoodsInfoEntity goods);
