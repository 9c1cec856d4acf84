/*
 * Shows the controller's label templates as a grid of preview cards, ending in a tile for a new
 * one. A change of the template list makes rebuild() drop the grid and build another, so tiles are
 * not patched in place. A card's signals either close the page with its template as the result, or
 * start a coroutine that copies or deletes after a question, or that opens an editor route and
 * reloads the list. The coroutines hold page and controller by QPointer, because either may be
 * gone when a dialog or editor returns.
 */
#include "page/labels/label_print_template_list_page.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/labels/label_template_card.h"
#include "components/shared/headers/page_sub_header.h"
#include "components/shared/page_background.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/shared/ratio_grid.h"
#include "components/shared/touch_scroll_behavior.h"
#include "controller/cashier/main_controller.h"
#include "controller/labels/label_print_template_list_controller.h"
#include "controller/labels/label_samples.h"
#include "controller/labels/label_template_presets.h"
#include "service/core/logger_service.h"
#include "service/printer/canvas_utils.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantMap>
#include <functional>

namespace {
// Runs the action only on an explicit yes: no answer (nullopt), a no, or a page destroyed
// meanwhile ends it. The action is taken by value so that it lives in this coroutine's frame; it
// is itself a coroutine lambda whose captures sit in that closure, and they must outlast its run.
QCoro::Task<void> askThen(QPointer<QWidget> page, QString message, std::function<QCoro::Task<bool>()> then)
{
    auto ask = publicConfirmDialog(page, message);
    const std::optional<bool> yes = co_await std::move(ask);
    if (!page || !yes || !*yes)
        co_return;
    auto run = then();
    co_await std::move(run);
}

// Waits until the pushed route returns, then reloads. Without a navigator nothing opens and
// nothing is reloaded. The controller is tested after the wait, since it may be destroyed while
// the editor is up.
QCoro::Task<void> editThenReload(QPointer<LabelPrintTemplateListController> c, QString route, QVariant arg)
{
    Navigator* nav = Navigator::find();
    if (!nav)
        co_return;
    auto wait = nav->pushForResult(route, arg);
    co_await std::move(wait);
    // Saved or not, the list shows what the table holds.
    if (c) {
        auto reload = c->getAllList();
        co_await std::move(reload);
    }
}
} // namespace

LabelPrintTemplateListPage::LabelPrintTemplateListPage(QWidget* parent)
    : QWidget(parent), m_controller(Registry::instance().find<LabelPrintTemplateListController>())
{
    m_background = PageBackground::load();
    // A failure to build the sample is only logged: m_sample stays empty and rebuild() gives each
    // card a null picture, so the templates can still be listed and chosen.
    try {
        m_sample = LabelSamples::values();
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("label previews have no sample: ") + QString::fromUtf8(e.what()));
    }
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_header = new PageSubHeader(MainController::find(), QStringLiteral("标签模板"), HeaderSources::current(), this);
    col->addWidget(m_header);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("templateGrid"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    m_gridHolder = new QWidget(scroll);
    m_gridHolder->setAutoFillBackground(false);
    m_gridCol = new QVBoxLayout(m_gridHolder);
    const int gap = Scale::wi(24);
    m_gridCol->setContentsMargins(gap, gap, gap, gap);
    // This stretch stays behind the grid, which rebuild() inserts at index 0, and takes the spare
    // height so that a few cards stay at the top.
    m_gridCol->addStretch(1);
    scroll->setWidget(m_gridHolder);
    // The page's picture shows between the cards (setWidget fills the holder otherwise).
    m_gridHolder->setAutoFillBackground(false);
    TouchScrollBehavior::apply(scroll);
    col->addWidget(scroll, 1);
    // The direct call shows what the list holds already; later changes arrive through the
    // listener. Both need m_gridCol, so they come last.
    m_controller->state.templateList.listen(this, [this] { rebuild(); });
    rebuild();
}

// The grid also holds the plain button for a custom template; the cast drops it, so only template
// cards are returned, in tile order.
QList<LabelTemplateCard*> LabelPrintTemplateListPage::cards() const
{
    QList<LabelTemplateCard*> out;
    if (m_grid)
        for (QWidget* t : m_grid->tiles())
            if (auto* c = qobject_cast<LabelTemplateCard*>(t))
                out << c;
    return out;
}

// The first match in tile order wins when names repeat; nullptr when none matches.
LabelTemplateCard* LabelPrintTemplateListPage::card(const QString& name) const
{
    for (LabelTemplateCard* c : cards())
        if (c->nameText() == name)
            return c;
    return nullptr;
}

// m_custom and m_customText are renewed with each grid, so pointers taken from customTile() or
// cards() go stale at the next list change.
void LabelPrintTemplateListPage::rebuild()
{
    if (m_grid) {
        // Deletion waits for the event loop, because a card of this grid may still be handling the
        // signal that led here. Hiding it takes the old grid out of the layout's space at once.
        m_grid->deleteLater();
        m_grid->hide();
    }
    m_grid = new RatioGrid(5, 1.0, Scale::wi(24), m_gridHolder);
    m_grid->setObjectName(QStringLiteral("templateTiles"));
    QPointer<LabelPrintTemplateListController> c(m_controller);
    const QString type = m_controller->type;
    for (const LabelPrintTemplateConfigEntity& tpl : m_controller->state.templateList.get()) {
        // Each template is drawn once per load; one that cannot be drawn shows an empty panel.
        QImage picture;
        if (m_sample)
            picture = LabelSamples::picture(tpl, *m_sample, 8);
        const bool preset = LabelTemplatePresets::isPreset(tpl);
        auto* card = new LabelTemplateCard(tpl, preset, picture, m_grid);
        // The handlers hold their own copy of the template or its id, so they stay valid when the
        // controller replaces the list.
        connect(card, &LabelTemplateCard::chooseClicked, this, [tpl] {
            if (Navigator* nav = Navigator::find())
                nav->back(LabelPrintTemplateListController::resultOf(tpl));
        });
        connect(card, &LabelTemplateCard::copyClicked, this, [this, c, tpl] {
            spawn(askThen(this, QStringLiteral("确认复制一个模板吗？"), [c, tpl]() -> QCoro::Task<bool> {
                      if (!c)
                          co_return false;
                      auto copy = c->copyTemplate(tpl);
                      co_return co_await std::move(copy);
                  }),
                  "copy label template");
        });
        connect(card, &LabelTemplateCard::deleteClicked, this, [this, c, id = tpl.id] {
            spawn(askThen(this, QStringLiteral("确认删除吗？"), [c, id]() -> QCoro::Task<bool> {
                      if (!c)
                          co_return false;
                      auto del = c->delTemplateById(id);
                      co_return co_await std::move(del);
                  }),
                  "delete label template");
        });
        // The edit route takes a map of type and template, while the add route below takes the
        // bare type.
        connect(card, &LabelTemplateCard::editClicked, this, [this, type, tpl] {
            openEditor(QStringLiteral("/label-template/edit"),
                       QVariantMap{{QStringLiteral("type"), type}, {QStringLiteral("config"), LabelPrintTemplateListController::resultOf(tpl)}});
        });
        m_grid->addTile(card);
    }
    // The "+" in its circle right above the text, the two centred in the tile.
    m_custom = new QPushButton(m_grid);
    m_custom->setObjectName(QStringLiteral("customTemplate"));
    m_custom->setFocusPolicy(Qt::NoFocus);
    m_custom->setCursor(Qt::PointingHandCursor);
    m_custom->setStyleSheet(QStringLiteral("QPushButton#customTemplate { background: #F7F7F7; border: 1px dashed #BDBDBD; border-radius: %1px; }"
                                           "QPushButton#customTemplate:pressed { background: #EEEEEE; }")
                                .arg(Scale::wi(8)));
    auto* tileCol = new QVBoxLayout(m_custom);
    tileCol->setSpacing(Scale::hi(12));
    auto* plus = new QLabel(m_custom);
    plus->setPixmap(Utils::cashFontIcon(0xF139, QColor(0xFF9E9E9E), Scale::w(72)));
    m_customText = new QLabel(QStringLiteral("自定义模板"), m_custom);
    m_customText->setObjectName(QStringLiteral("customTemplateText"));
    QFont tileFont(CanvasUtils::fontFamily());
    tileFont.setPixelSize(Scale::spi(24));
    m_customText->setFont(tileFont);
    m_customText->setStyleSheet(QStringLiteral("color: #757575; background: transparent; border: none;"));
    tileCol->addStretch(1);
    for (QLabel* l : {plus, m_customText}) {
        l->setAlignment(Qt::AlignCenter);
        // Clicks on the icon or the text pass through to the button under them, so the whole tile
        // reacts.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        tileCol->addWidget(l);
    }
    tileCol->addStretch(1);
    connect(m_custom, &QPushButton::clicked, this, [this, type] { openEditor(QStringLiteral("/label-template/add"), type); });
    m_grid->addTile(m_custom);
    m_gridCol->insertWidget(0, m_grid);
}

void LabelPrintTemplateListPage::openEditor(const QString& route, const QVariant& arg)
{
    spawn(editThenReload(QPointer<LabelPrintTemplateListController>(m_controller), route, arg), "label template editor");
}

void LabelPrintTemplateListPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(rect(), m_background);
}
