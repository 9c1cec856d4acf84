/*
 * Asks for a unit's name and sort number and hands them to the caller as JSON. The confirm button
 * starts the confirm coroutine, which checks the name, builds the object and leaves calling back
 * to the shared confirmForm helper. The free function opens the dialog and resumes when its mask
 * completes.
 */
#include "components/goods/add_goods_unit_dialog.h"
#include "common/screen_scale.h"
#include "components/goods/goods_dialog_fields.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "controller/goods/goods_form_check.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

AddGoodsUnitDialog::AddGoodsUnitDialog(OnConfirm onConfirm, QWidget* parent) : QWidget(parent), m_onConfirm(std::move(onConfirm))
{
    setObjectName(QStringLiteral("addGoodsUnitDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(700), Scale::h(400), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("新建单位"), Scale::sp(28), Scale::w(32), Scale::h(80), box);
    // Closing by the header cancels without calling onConfirm.
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    auto* row = new QHBoxLayout();
    const int pad = Scale::wi(30);
    row->setContentsMargins(pad, Scale::hi(24), pad, Scale::hi(16));
    row->setSpacing(Scale::wi(20));
    m_name = GoodsDialogFields::field(box, QStringLiteral("name"), QString());
    m_sort = GoodsDialogFields::sortField(box);
    m_sort->setFixedWidth(Scale::wi(200));
    row->addLayout(GoodsDialogFields::captioned(QStringLiteral("单位名称"), m_name), 1);
    row->addLayout(GoodsDialogFields::captioned(QStringLiteral("排序"), m_sort));
    box->body()->addLayout(row);
    box->body()->addStretch(1);
    auto* bottom = new QVBoxLayout();
    bottom->setContentsMargins(pad, 0, pad, pad);
    m_confirm = GoodsDialogFields::confirmButton(box);
    bottom->addWidget(m_confirm);
    box->body()->addLayout(bottom);
    connect(m_confirm, &QPushButton::clicked, this, [this] { spawn(confirm(), "new unit"); });
}

// A name that is empty after cleaning ends in a message, and the dialog stays open with its input.
QCoro::Task<void> AddGoodsUnitDialog::confirm()
{
    const QString name = GoodsFormCheck::clean(m_name->text());
    if (name.isEmpty()) {
        ToastUtils::toastInfo(QStringLiteral("单位名称不能为空"));
        co_return;
    }
    Json map = Json::object();
    map["name"] = toStd(name);
    // toLongLong gives 0 for an empty or unreadable text, so a blank sort field is sent as 0.
    map["sort"] = m_sort->text().toLongLong();
    // Each confirm draws a new id, so a second try after a refusal carries a different one.
    map["id"] = toStd(Utils::uuid());
    auto run = GoodsDialogFields::confirmForm(this, m_confirm, m_onConfirm, std::move(map));
    co_await std::move(run);
}

// The mask is opened first because it carries the offset and the completer; the offset has to be
// set before the wait, since code after that runs only when the dialog is done.
QCoro::Task<void> addGoodsUnitDialog(QWidget* context, AddGoodsUnitDialog::OnConfirm onConfirm)
{
    DialogMask* mask = DialogHost::open(context, new AddGoodsUnitDialog(std::move(onConfirm)), false);
    // Near the top, so that the keyboard below leaves its fields in view.
    mask->setTopOffset(Scale::hi(100));
    auto done = mask->completer();
    co_await done;
}
