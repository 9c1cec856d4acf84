/*
 * Builds one form for both creating and editing a category and turns its fields into the JSON map
 * that the caller stores. Whether m_editing is set decides which widgets exist and which way the
 * map is made. A click on confirm builds the map, refuses an empty name, and otherwise passes the
 * map to the shared confirmation, which closes the dialog if the caller's callback answers true.
 */
#include "components/goods/goods_category_dialog.h"
#include "common/clock.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/goods/goods_dialog_fields.h"
#include "components/shared/toggles/animated_toggle.h"
#include "components/shared/toggles/check_select_box.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "controller/goods/goods_form_check.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// When editing, the parent chooser, its clear mark and the two channel boxes are never built and
// their pointers stay null. Code that uses them must first rule out editing, as categoryMap does
// by returning early and placeClearMark by testing the mark.
GoodsCategoryDialog::GoodsCategoryDialog(std::vector<GoodsCategoryInfoEntity> parents, QString preselected,
                                         std::optional<GoodsCategoryInfoEntity> editing, OnConfirm onConfirm, QWidget* parent)
    : QWidget(parent), m_parents(std::move(parents)), m_editing(std::move(editing)), m_onConfirm(std::move(onConfirm))
{
    setObjectName(QStringLiteral("goodsCategoryDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(700), -1, -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(m_editing ? QStringLiteral("编辑分类") : QStringLiteral("新建分类"), Scale::sp(28), Scale::w(32), Scale::h(80), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);
    auto* form = new QVBoxLayout();
    const int pad = Scale::wi(30);
    form->setContentsMargins(pad, Scale::hi(24), pad, pad);
    form->setSpacing(Scale::hi(20));
    auto* row = new QHBoxLayout();
    row->setSpacing(Scale::wi(20));
    m_name = GoodsDialogFields::field(box, QStringLiteral("name"), QStringLiteral("请输入分类名称"));
    m_sort = GoodsDialogFields::sortField(box);
    m_sort->setFixedWidth(Scale::wi(200));
    if (m_editing) {
        m_name->setText(m_editing->name);
        // A category without a sort number shows 0, the same value a new one starts with.
        m_sort->setText(QString::number(m_editing->sort.value_or(0)));
    }
    row->addLayout(GoodsDialogFields::captioned(QStringLiteral("分类名称"), m_name), 1);
    row->addLayout(GoodsDialogFields::captioned(QStringLiteral("排序"), m_sort));
    form->addLayout(row);
    if (!m_editing) {
        m_parent = new QComboBox(box);
        m_parent->setObjectName(QStringLiteral("parent"));
        m_parent->setFixedHeight(Scale::hi(64));
        m_parent->setPlaceholderText(QStringLiteral("不选择，则为一级分类"));
        m_parent->setStyleSheet(QStringLiteral("QComboBox { font-size: %1px; padding: 0 %2px; }").arg(int(Scale::sp(24))).arg(Scale::wi(12)));
        // Each entry carries the category's id as its data; preselection and categoryMap work with
        // that id, not with the name shown.
        for (const GoodsCategoryInfoEntity& c : m_parents)
            m_parent->addItem(c.name, c.id);
        // Index -1 means no parent and brings up the placeholder. findData also gives -1 for an id
        // that is not among the parents, so an unknown preselection ends up as a top-level
        // category.
        m_parent->setCurrentIndex(preselected.isEmpty() ? -1 : m_parent->findData(preselected));
        // The chosen parent's grey clear mark, just after its name: back to none, the hint again.
        m_clearParent = new QToolButton(m_parent);
        m_clearParent->setObjectName(QStringLiteral("clearParent"));
        m_clearParent->setCursor(Qt::PointingHandCursor);
        m_clearParent->setFocusPolicy(Qt::NoFocus);
        m_clearParent->setIcon(QIcon(Utils::cashFontIcon(0xE6D8, QColor(0xFFBDBDBD), Scale::w(26))));
        m_clearParent->setIconSize(QSize(Scale::wi(26), Scale::wi(26)));
        m_clearParent->setFixedSize(Scale::wi(44), Scale::wi(44));
        m_clearParent->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
        // Resetting the index fires currentIndexChanged, and the connection below then hides the
        // mark.
        connect(m_clearParent, &QToolButton::clicked, this, [this] { m_parent->setCurrentIndex(-1); });
        connect(m_parent, &QComboBox::currentIndexChanged, this, [this] { placeClearMark(); });
        // The chooser's width changes when the layout places it, so its resizes are watched to
        // keep the mark in position.
        m_parent->installEventFilter(this);
        form->addLayout(GoodsDialogFields::captioned(QStringLiteral("上级分类"), m_parent));
        auto* shows = new QHBoxLayout();
        shows->setSpacing(Scale::wi(20));
        m_cash = new CheckSelectBox(QStringLiteral("收银台"), std::nullopt, Scale::h(60), true, box);
        m_mall = new CheckSelectBox(QStringLiteral("小程序"), std::nullopt, Scale::h(60), true, box);
        for (CheckSelectBox* b : {m_cash, m_mall}) {
            // The click handler itself flips the box; categoryMap reads the two states when the
            // form is confirmed.
            connect(b, &CheckSelectBox::clicked, b, [b] { b->setSelected(!b->selected()); });
            shows->addWidget(b);
        }
        shows->addStretch(1);
        auto* showLabel = new QLabel(QStringLiteral("显示"), box);
        showLabel->setFont(MyThemeData::font(Scale::sp(24)));
        form->addWidget(showLabel);
        form->addLayout(shows);
        // The knob carries the chosen state; a tap on the other one chooses it.
        auto* state = new AnimatedToggle({QStringLiteral("停用"), QStringLiteral("启用")}, [this](int index) { m_status = index; }, Scale::w(200),
                                          Scale::h(56), Scale::sp(24), QColor(0xFFEEEEEE), MyThemeData::lightThemeData().primary, m_status == 0,
                                          Qt::white, AnimatedToggleShape::standard, box);
        state->setObjectName(QStringLiteral("status"));
        auto* statusLabel = new QLabel(QStringLiteral("状态"), box);
        statusLabel->setFont(MyThemeData::font(Scale::sp(24)));
        form->addWidget(statusLabel);
        form->addWidget(state);
    }
    m_confirm = GoodsDialogFields::confirmButton(box);
    form->addWidget(m_confirm);
    box->body()->addLayout(form);
    connect(m_confirm, &QPushButton::clicked, this, [this] { spawn(confirm(), "category dialog"); });
    // The preselected index was set before the signal was connected, so the mark needs this first
    // placing. When editing there is no mark and the call returns at once.
    placeClearMark();
}

bool GoodsCategoryDialog::eventFilter(QObject* o, QEvent* e)
{
    // The resize is only observed: the event still goes on to the chooser through the base class.
    if (o == m_parent && e->type() == QEvent::Resize)
        placeClearMark();
    return QWidget::eventFilter(o, e);
}

// Shows the mark only while a parent is chosen and puts it right after the name. It runs on a
// change of index, on a resize of the chooser and once at the end of the constructor.
void GoodsCategoryDialog::placeClearMark()
{
    if (!m_clearParent)
        return;
    const bool chosen = m_parent->currentIndex() >= 0;
    m_clearParent->setVisible(chosen);
    if (!chosen)
        return;
    // The name starts after the box's padding; the mark follows it, never over the arrow.
    m_parent->ensurePolished();
    // The text is measured after polishing, because the style sheet's font size reaches the
    // widget's font only then.
    const int textWidth = QFontMetrics(m_parent->font()).horizontalAdvance(m_parent->currentText());
    const int arrow = Scale::wi(60);
    // The 12 is the left padding from the chooser's style sheet and must change with it. With one
    // pixel per unit and a chooser 640 wide, a name of 100 puts the mark at 12 + 100 + 8 = 120,
    // while a name of 600 is held at 640 - 60 - 44 = 536, left of the arrow.
    const int x = qMin(Scale::wi(12) + textWidth + Scale::wi(8), m_parent->width() - arrow - m_clearParent->width());
    // In a chooser too narrow for both, the limit can turn negative; the mark then starts at the
    // left edge.
    m_clearParent->move(qMax(0, x), (m_parent->height() - m_clearParent->height()) / 2);
}

// Reads the form without changing it. The result is empty only when nothing is left of the name
// after cleaning.
std::optional<Json> GoodsCategoryDialog::categoryMap() const
{
    const QString name = GoodsFormCheck::clean(m_name->text());
    if (name.isEmpty())
        return std::nullopt;
    const qint64 now = Clock::current().nowMs();
    // An emptied sort field converts to 0.
    const qint64 sort = m_sort->text().toLongLong();
    if (m_editing) {
        // Editing starts from a copy of the whole category, so the values this form doesn't show,
        // such as its id and parent, go back as they came.
        GoodsCategoryInfoEntity c = *m_editing;
        c.name = name;
        c.sort = sort;
        c.updatedAt = now;
        return c.toJson();
    }
    const QString id = Utils::uuid();
    // Without a chosen parent the data is an invalid variant, which becomes an empty string and so
    // marks a top-level category.
    const QString pid = m_parent->currentData().toString();
    Json map = Json::object();
    map["id"] = toStd(id);
    map["createdAt"] = now;
    map["updatedAt"] = now;
    map["isShow"] = m_cash->selected() ? 1 : 0;
    map["isShowMall"] = m_mall->selected() ? 1 : 0;
    map["name"] = toStd(name);
    map["sort"] = sort;
    // The state is the toggle's index: 0 for "停用", 1 for "启用".
    map["status"] = m_status;
    // The tree is the path of ids: a new category "c9" under "p7" gets "p7.c9", and without a
    // parent just "c9". It is built from the parent's id and not from the parent's own tree, so it
    // is a full path only if the parents offered are top-level categories.
    map["tree"] = toStd(pid.isEmpty() ? id : pid + QLatin1Char('.') + id);
    map["pid"] = toStd(pid);
    return map;
}

// An empty name stops here with a hint, before the button is disabled or the callback is called.
QCoro::Task<void> GoodsCategoryDialog::confirm()
{
    std::optional<Json> map = categoryMap();
    if (!map) {
        ToastUtils::toastInfo(QStringLiteral("分类名称不能为空"));
        co_return;
    }
    auto run = GoodsDialogFields::confirmForm(this, m_confirm, m_onConfirm, std::move(*map));
    co_await std::move(run);
}

QCoro::Task<void> addGoodsCategoryDialog(QWidget* context, std::vector<GoodsCategoryInfoEntity> parents, GoodsCategoryDialog::OnConfirm onConfirm,
                                         QString preselectedParentId)
{
    // The dialog's answer isn't returned: whatever is stored has been stored by onConfirm before
    // the dialog closes.
    auto* d = new GoodsCategoryDialog(std::move(parents), std::move(preselectedParentId), std::nullopt, std::move(onConfirm));
    auto shown = DialogHost::show<bool>(context, d);
    co_await std::move(shown);
}

QCoro::Task<void> editGoodsCategoryDialog(QWidget* context, GoodsCategoryInfoEntity category, GoodsCategoryDialog::OnConfirm onConfirm)
{
    // The list of parents is empty because the editing form has no parent chooser.
    auto* d = new GoodsCategoryDialog({}, QString(), std::move(category), std::move(onConfirm));
    auto shown = DialogHost::show<bool>(context, d);
    co_await std::move(shown);
}
