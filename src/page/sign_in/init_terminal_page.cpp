/*
 * Lets the user name the terminal and pick a background, with the controller's observables as the
 * shared state. Typing and picture taps write to the controller; its listeners bring changes back
 * to the name field, the shop line and, through refreshBg(), to the tabs and the page background.
 * Cancel and confirm start the controller's coroutines, and this code does no navigation itself.
 * The widgets are built first and wired last, because the first refreshBg() needs the filled tab
 * list. Without a controller the page shows picture 1 and its controls stay unconnected.
 */
#include "page/sign_in/init_terminal_page.h"
#include "common/my_theme_data.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/sign_in/form_text_field.h"
#include "controller/sign_in/init_terminal_controller.h"
#include "utils/async_utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// One picture of the background choice; underlined in the primary colour while chosen.
class BgTab : public QWidget {
public:
    // May be empty; mouseReleaseEvent() checks it before the call.
    std::function<void()> onTap;
    // A plain field, so setting it does not repaint: refreshBg() calls update() after each change.
    bool selected = false;
    BgTab(const QPixmap& picture, QWidget* parent) : QWidget(parent), m_picture(picture)
    {
        setCursor(Qt::PointingHandCursor);
        setFixedSize(Scale::wi(192), Scale::wi(126));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const int line = Scale::wi(6);
        // The picture leaves room for a gap and the underline. At scale 1 the tab is 126 high, so
        // the picture takes 126 - 6 - 8 = 112 and the underline runs from 120 to 126.
        const QRect pic(0, 0, width(), height() - line - Scale::wi(8));
        QPainterPath path;
        path.addRoundedRect(QRectF(pic), Scale::w(6), Scale::w(6));
        p.setClipPath(path);
        p.drawPixmap(pic, m_picture);
        // The underline lies below the rounded path, so with the clip still on nothing of it would
        // be drawn.
        p.setClipping(false);
        if (selected)
            p.fillRect(QRect(0, height() - line, width(), line), MyThemeData::lightThemeData().primary);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Qt sends the release to the widget that was pressed, even when the pointer has left it.
        // Letting go outside therefore cancels the tap.
        if (rect().contains(e->position().toPoint()) && onTap)
            onTap();
    }

private:
    QPixmap m_picture;
};

// Makes a small grey paragraph that wraps to the card's width; name becomes its object name.
QLabel* note(const QString& text, QWidget* parent, const char* name)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    l->setFont(MyThemeData::font(Scale::sp(24)));
    l->setStyleSheet(QStringLiteral("color: #757575; background: transparent;"));
    return l;
}
} // namespace

QString InitTerminalPage::assetResource(const QString& asset)
{
    QString p = asset;
    // 7 is the length of "assets/". A path without that prefix is returned unchanged.
    if (p.startsWith(QLatin1String("assets/")))
        p = QStringLiteral(":/") + p.mid(7);
    return p;
}

InitTerminalPage::InitTerminalPage(QWidget* parent) : QWidget(parent), m_controller(Registry::instance().find<InitTerminalController>())
{
    const ThemeData theme = MyThemeData::lightThemeData();
    setFocusPolicy(Qt::ClickFocus);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(Scale::wi(120), Scale::hi(80), Scale::wi(120), Scale::hi(80));
    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("bindCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#bindCard { background: white; border-radius: %1px; }").arg(Scale::w(10), 0, 'f', 1));
    card->setFixedWidth(Scale::wi(820));
    outer->addWidget(card);
    // The stretch takes the width right of the fixed-width card, which leaves the background
    // picture visible there.
    outer->addStretch(1);

    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(0, 0, 0, Scale::hi(36));
    col->setSpacing(0);
    auto* header = new QLabel(QStringLiteral("绑定设备"), card);
    header->setObjectName(QStringLiteral("bindHeader"));
    header->setFixedHeight(Scale::hi(96));
    header->setContentsMargins(Scale::wi(40), 0, 0, 0);
    header->setFont(MyThemeData::font(Scale::sp(34), 600));
    // The second arg() fills both places of %2, so the two upper corners get the same radius as
    // the card; otherwise the header's square corners would cover the card's round ones.
    header->setStyleSheet(QStringLiteral("#bindHeader { color: white; background: %1; border-top-left-radius: %2px; border-top-right-radius: %2px; }")
                              .arg(cssColor(theme.primary))
                              .arg(Scale::w(10), 0, 'f', 1));
    col->addWidget(header);

    auto* scroll = new QScrollArea(card);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("bindBody"));
    body->setStyleSheet(QStringLiteral("#bindBody { background: white; }"));
    auto* bc = new QVBoxLayout(body);
    // Spaced so that the column stands whole in the card at either screen size: it scrolls only
    // on a screen smaller still.
    bc->setContentsMargins(Scale::wi(40), Scale::hi(28), Scale::wi(40), Scale::hi(12));
    bc->setSpacing(Scale::hi(14));
    // "绑定终端" heads the line that names the shop: two lines, not one run-on text.
    auto* title = new QLabel(QStringLiteral("绑定终端"), body);
    title->setObjectName(QStringLiteral("bindTitle"));
    title->setFont(MyThemeData::font(Scale::sp(34), 600));
    title->setStyleSheet(QStringLiteral("color: #333333; background: transparent;"));
    bc->addWidget(title);
    m_shopLine = new QLabel(body);
    m_shopLine->setObjectName(QStringLiteral("shopLine"));
    m_shopLine->setWordWrap(true);
    m_shopLine->setFont(MyThemeData::font(Scale::sp(30)));
    m_shopLine->setStyleSheet(QStringLiteral("color: #333333; background: transparent;"));
    bc->addWidget(m_shopLine);
    FormTextField::Options no;
    no.fontSize = 44;
    no.fontFamily = QStringLiteral("DIN");
    m_name = new FormTextField(QStringLiteral("请输入终端名称"), no, body);
    m_name->setObjectName(QStringLiteral("terminalName"));
    bc->addWidget(m_name);
    bc->addWidget(note(QStringLiteral("下次登录时将自动进入此店铺。如果需要修改终端名称，请在登录后选择“重置终端”；"), body, "note1"));
    bc->addWidget(note(QStringLiteral("终端名字必须填写。终端名字不能超过20个字符；"), body, "note2"));
    bc->addSpacing(Scale::hi(8));
    auto* bgLabel = new QLabel(QStringLiteral("收银背景设置:"), body);
    bgLabel->setObjectName(QStringLiteral("bgLabel"));
    bgLabel->setFont(MyThemeData::font(Scale::sp(28)));
    bgLabel->setStyleSheet(QStringLiteral("color: #333333; background: transparent;"));
    bc->addWidget(bgLabel);
    auto* tabsScroll = new QScrollArea(body);
    tabsScroll->setObjectName(QStringLiteral("bgTabsScroll"));
    tabsScroll->setFrameShape(QFrame::NoFrame);
    tabsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row is wider than the card: seven tabs need 7 * 192 + 6 * 20 = 1464 units, while the
    // card leaves 820 - 2 * 40 = 740. Hence the row scrolls sideways on its own.
    tabsScroll->setWidgetResizable(true);
    // The tabs whole above the row's own scroll bar, their underline included.
    tabsScroll->setFixedHeight(Scale::wi(126) + tabsScroll->horizontalScrollBar()->sizeHint().height() + Scale::hi(4));
    auto* tabs = new QWidget(tabsScroll);
    tabs->setObjectName(QStringLiteral("bgTabs"));
    tabs->setStyleSheet(QStringLiteral("#bgTabs { background: white; }"));
    auto* tr = new QHBoxLayout(tabs);
    tr->setContentsMargins(0, 0, 0, 0);
    tr->setSpacing(Scale::wi(20));
    // Pictures are numbered from 1 but m_tabs from 0, so picture i stands at m_tabs[i - 1].
    // refreshBg() relies on this order.
    for (int i = 1; i <= InitTerminalController::bgCount; ++i) {
        auto* tab = new BgTab(QPixmap(assetResource(InitTerminalController::bgAsset(i))), tabs);
        tab->setObjectName(QStringLiteral("bgTab%1").arg(i));
        QPointer<InitTerminalController> c(m_controller);
        // A tap changes just the controller's index. The underline and the page background follow
        // through the bgIndex listener, so a change made elsewhere shows in the same way.
        tab->onTap = [c, i] {
            if (c)
                c->setBgIndex(i);
        };
        tr->addWidget(tab);
        m_tabs << tab;
    }
    tr->addStretch(1);
    tabsScroll->setWidget(tabs);
    bc->addWidget(tabsScroll);
    bc->addStretch(1);
    scroll->setWidget(body);
    // With the stretch the scroll area takes the height that is left, so the header and the
    // buttons stay in place while the middle part scrolls.
    col->addWidget(scroll, 1);
    col->addSpacing(Scale::hi(20));

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(Scale::wi(40), 0, Scale::wi(40), 0);
    buttons->setSpacing(Scale::wi(30));
    auto* cancel = new QPushButton(QStringLiteral("取消"), card);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* confirm = new QPushButton(QStringLiteral("确认"), card);
    confirm->setObjectName(QStringLiteral("confirm"));
    for (QPushButton* b : {cancel, confirm}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedHeight(Scale::hi(84));
        b->setFont(MyThemeData::font(Scale::sp(32)));
    }
    const QString radius = QString::number(Scale::w(8), 'f', 1);
    cancel->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; border-radius: %2px; }").arg(cssColor(theme.primary), radius));
    confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px; }").arg(cssColor(theme.primary), radius));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(confirm, 1);
    col->addLayout(buttons);

    // The lambdas below use the controller without a check, so the wiring must stop here when
    // there is none.
    if (!m_controller) {
        refreshBg();
        return;
    }
    InitTerminalController* c = m_controller;
    // Run once by hand to fill the line, then registered for later changes. A shop without a name
    // leaves the brackets empty.
    auto shop = [this, c] {
        m_shopLine->setText(QStringLiteral("本设备已绑定到商家【") + c->state.shopInfo.get().shopName.value_or(QString()) + QStringLiteral("】"));
    };
    shop();
    c->state.shopInfo.listen(this, shop);
    m_name->setText(c->nameController.get());
    // Together with the listener below this ties the field to the observable in both directions:
    // typing is stored at once, and a value set by the controller appears in the field.
    connect(m_name, &FormTextField::textEdited, this, [c](const QString& t) { c->nameController = t; });
    c->nameController.listen(this, [this, c] { m_name->setText(c->nameController.get()); });
    c->state.bgIndex.listen(this, [this] { refreshBg(); });
    connect(cancel, &QPushButton::clicked, this, [c] { spawn(c->cancelBind(), "cancel binding"); });
    connect(confirm, &QPushButton::clicked, this, [c] { spawn(c->bindTerminal(), "terminal binding"); });
    // Loads the first background and marks its tab; the listener above serves later changes.
    refreshBg();
}

// Reloads the page picture and moves the underline to the chosen tab. An index of 3 loads picture
// 3 and selects m_tabs[2].
void InitTerminalPage::refreshBg()
{
    const int index = m_controller ? m_controller->state.bgIndex.get() : 1;
    m_background = QPixmap(assetResource(InitTerminalController::bgAsset(index)));
    for (int i = 0; i < m_tabs.size(); ++i) {
        // The cast holds because the constructor puts nothing but BgTab objects into m_tabs.
        static_cast<BgTab*>(m_tabs[i])->selected = (i + 1 == index);
        m_tabs[i]->update();
    }
    update();
}

void InitTerminalPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A picture that could not be loaded leaves a null pixmap, and the page is then filled with
    // the primary colour. A loaded one is stretched to the page's size without keeping its
    // proportions.
    if (m_background.isNull())
        p.fillRect(rect(), MyThemeData::lightThemeData().primary);
    else
        p.drawPixmap(rect(), m_background);
}

void InitTerminalPage::mousePressEvent(QMouseEvent* e)
{
    // Presses that the child widgets leave unhandled arrive here. Taking the focus ends the
    // editing in the name field.
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(e);
}
