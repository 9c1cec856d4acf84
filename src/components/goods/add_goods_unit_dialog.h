#pragma once
// "新建单位": a unit's name and sort number, handed with a fresh id to the caller's onConfirm
// ({"name", "sort", "id"}), which stores it and says whether the dialog closes.
#include "common/json.h"
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QPushButton;

class AddGoodsUnitDialog : public QWidget {
    Q_OBJECT
public:
    using OnConfirm = std::function<QCoro::Task<bool>(Json)>;
    AddGoodsUnitDialog(OnConfirm onConfirm, QWidget* parent = nullptr);
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* sortField() const { return m_sort; }
    QPushButton* confirmButton() const { return m_confirm; }

private:
    QCoro::Task<void> confirm();
    OnConfirm m_onConfirm;
    QLineEdit* m_name;
    QLineEdit* m_sort;
    QPushButton* m_confirm;
};

QCoro::Task<void> addGoodsUnitDialog(QWidget* context, AddGoodsUnitDialog::OnConfirm onConfirm);
