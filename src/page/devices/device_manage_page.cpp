/*
 * Shows the actions for adding devices at the left and the configured devices as cards at the
 * right, both built from the controller's state. A change to one of its lists or to the loading
 * flag queues a rebuild, which empties both columns and fills them again, so widgets are never
 * updated in place. Taps go back to the controller or to the navigator through weak pointers. The
 * lookup methods at the end keep no lists of their own: they read the layouts or the widget tree,
 * and so depend on the object names given while building.
 */
#include "page/devices/device_manage_page.h"
#include "common/navigator.h"
#include "common/screen_scale.h"
#include "components/devices/device_add_action.h"
#include "components/devices/device_card.h"
#include "components/devices/device_icons.h"
#include "components/shared/data_null.h"
#include "components/shared/headers/page_sub_header.h"
#include "components/shared/layout_clear.h"
#include "components/shared/page_background.h"
#include "components/shared/rounded_panel.h"
#include "components/shared/toggles/animated_toggle.h"
#include "components/shared/touch_scroll_behavior.h"
#include "common/my_theme_data.h"
#include "controller/cashier/main_controller.h"
#include "controller/devices/device_manage_controller.h"
#include "model/printer_device_info_entity.h"
#include "service/device/com_led_service.h"
#include "service/device/weight_service.h"
#include "service/printer/canvas_utils.h"
#include "service/sync_engine_link.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Refreshes the USB printers before the page opens, so the refresh has finished by the time the
// route is pushed. The parameters are taken by value because the coroutine outlives the tap that
// started it.
QCoro::Task<void> refreshThenOpen(QPointer<DeviceManageController> c, QString route, QVariant argument)
{
    if (!c)
        co_return;
    auto refresh = c->refreshUsbPrinters();
    co_await std::move(refresh);
    // The controller may have gone while the refresh was awaited. In that case no page is opened.
    if (!c)
        co_return;
    if (Navigator* nav = Navigator::find())
        nav->push(route, argument);
}

// Without a sync link the mode is an empty text, which matches neither name, so the kitchen
// printer action stays hidden.
bool kitchenShown()
{
    const SyncEngineLink* link = SyncEngineLink::to();
    const QString mode = link ? link->registerType() : QString();
    return mode == QLatin1String("restaurant") || mode == QLatin1String("munchies");
}

QLabel* caption(const QString& text, const QString& name, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f(CanvasUtils::fontFamily());
    f.setPixelSize(Scale::spi(22));
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #8A8A8A; background: transparent;"));
    return l;
}

QWidget* actionRule(QWidget* parent)
{
    auto* r = new QWidget(parent);
    r->setFixedHeight(1);
    r->setAttribute(Qt::WA_StyledBackground);
    r->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    return r;
}

// The connection state as the card shows it, read when the list is built.
QString titleWithState(const QString& name, bool connected)
{
    return name + QStringLiteral(" [") + (connected ? QStringLiteral("已连接") : QStringLiteral("未连接")) + QStringLiteral("]");
}
} // namespace

// Builds the fixed frame of the page once; only the contents of m_actionCol and m_deviceCol change
// later. Without a controller the page still shows its header and panels, with both columns empty.
DeviceManagePage::DeviceManagePage(QWidget* parent) : DevicePageBase(parent), m_controller(DeviceManageController::find())
{
    setObjectName(QStringLiteral("deviceManagePage"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_header = new PageSubHeader(MainController::find(), QStringLiteral("设备管理"), HeaderSources::current(), this);
    col->addWidget(m_header);
    auto* body = new QHBoxLayout;
    const int gap = Scale::wi(24);
    body->setContentsMargins(gap, gap, gap, gap);
    body->setSpacing(gap);
    col->addLayout(body, 1);

    auto* left = new RoundedPanel(Qt::white, Scale::w(12), this);
    left->setObjectName(QStringLiteral("addPanel"));
    // The body's left margin already takes one gap, so subtracting it puts the panel's right edge
    // at the scaled 700. At a scale of 1 that is 24 + 676 = 700.
    left->setFixedWidth(Scale::wi(700) - gap);
    auto* leftCol = new QVBoxLayout(left);
    leftCol->setContentsMargins(0, Scale::hi(8), 0, Scale::hi(8));
    m_actions = new QWidget(left);
    m_actionCol = new QVBoxLayout(m_actions);
    m_actionCol->setContentsMargins(0, 0, 0, 0);
    m_actionCol->setSpacing(0);
    leftCol->addWidget(m_actions);
    // Takes the spare height, which keeps the actions together at the top of the panel.
    leftCol->addStretch(1);
    body->addWidget(left, 0);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("deviceList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    m_devices = new QWidget(scroll);
    m_devices->setAutoFillBackground(false);
    m_deviceCol = new QVBoxLayout(m_devices);
    m_deviceCol->setContentsMargins(0, 0, 0, 0);
    m_deviceCol->setSpacing(Scale::hi(16));
    scroll->setWidget(m_devices);
    // Qt's setWidget() switches the background fill on, so it has to be switched off again after
    // that call. Otherwise the list would cover what lies behind it.
    m_devices->setAutoFillBackground(false);
    TouchScrollBehavior::apply(scroll);
    body->addWidget(scroll, 1);

    if (m_controller) {
        DeviceManageState& s = m_controller->state;
        // The four lists and the loading flag share one handler, because the device column depends
        // on all of them together: the "no devices" text, for one, needs every list to be empty.
        for (auto* o : {&s.printerList, &s.cloudPrinterList, &s.weightList, &s.comLedList})
            o->listen(this, [this] { scheduleRebuild(); });
        s.loading.listen(this, [this] { scheduleRebuild(); });
    }
    // The first build runs directly, so the page starts with the state the controller already has
    // and does not wait for a change.
    rebuild();
}

// The lists of one reload arrive one after the other: the panels are built once for them.
void DeviceManagePage::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    // The queued call runs once control is back in the event loop, so changes made in one go, such
    // as three lists set in a row, cost one rebuild. With the page as its context, the call is
    // dropped if the page is destroyed first.
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

void DeviceManagePage::rebuild()
{
    // Cleared before the building starts, so a change that arrives during it queues another
    // rebuild and is not lost.
    m_rebuildPending = false;
    rebuildActions();
    rebuildDevices();
}

void DeviceManagePage::open(const QString& route)
{
    if (Navigator* nav = Navigator::find())
        nav->push(route);
}

// Fills the left column with the actions that apply now. The price-label, scale and display
// actions disappear once such a device is in the list and return when it is gone, which limits the
// page to adding one of each. Receipt and label printers can always be added.
void DeviceManagePage::rebuildActions()
{
    // Emptied before the controller is checked, so no old rows stay behind when there is none.
    clearLayoutLater(m_actionCol);
    if (!m_controller)
        return;
    const DeviceManageState& s = m_controller->state;
    bool hasPriceLabel = false;
    for (const DeviceInfoEntity& d : s.printerList.get())
        hasPriceLabel = hasPriceLabel || d.subType == QLatin1String("priceLabel");
    QPointer<DeviceManageController> c(m_controller);
    // Makes the tap handler for a page that needs a serial port. The route is stored by value, as
    // the handler outlives this method, and the page opens only when refreshSerialPorts() returns
    // true.
    auto serialOpen = [this, c](QString route) {
        return [this, c, route] {
            if (c && c->refreshSerialPorts())
                open(route);
        };
    };
    struct Action {
        QString kind, title, hint;
        bool shown;
        std::function<void()> onTap;
    };
    // The order of this table is the order on the screen. The shown flags are worked out now and
    // stay as they are until the next rebuild.
    const std::vector<Action> actions{
        {QStringLiteral("cash"), QStringLiteral("添加小票打印机"), QStringLiteral("支持网口及USB打印设备"), true,
         [this] { open(QStringLiteral("/device/manage/add-cash-printer")); }},
        {QStringLiteral("label"), QStringLiteral("添加标签打印机"), QStringLiteral("支持网口及USB打印设备"), true,
         [this] { open(QStringLiteral("/device/manage/add-label-printer")); }},
        {QStringLiteral("priceLabel"), QStringLiteral("添加标价签打印机"), QStringLiteral("USB打印设备"), !hasPriceLabel,
         [c] { spawn(refreshThenOpen(c, QStringLiteral("/device/manage/add-label-price-printer"), QVariant()), "price-label printer page"); }},
        {QStringLiteral("kitchen"), QStringLiteral("添加出品打印机"), QStringLiteral("用来打印商品至厨房或出品台的打印机"), kitchenShown(),
         [this] { open(QStringLiteral("/device/manage/add-kitchen-printer")); }},
        {QStringLiteral("weight"), QStringLiteral("添加电子称"), QStringLiteral("支持串口称重设备"), s.weightList.get().empty(),
         serialOpen(QStringLiteral("/device/manage/add-weight"))},
        {QStringLiteral("comLed"), QStringLiteral("添加客显"), QStringLiteral("支持COM口通用客显设备"), s.comLedList.get().empty(),
         serialOpen(QStringLiteral("/device/manage/add-com-led"))},
    };
    bool first = true;
    for (const Action& a : actions) {
        if (!a.shown)
            continue;
        // The rule goes before each shown row but the first, so hidden actions leave no doubled or
        // trailing line. Four shown actions get three rules.
        if (!first)
            m_actionCol->addWidget(actionRule(m_actions));
        first = false;
        // The price-label printer is drawn as a label printer.
        auto* row = new DeviceAddAction(a.kind, a.title, a.hint, a.onTap, m_actions);
        // addAction("priceLabel") looks for exactly this object name, so the name must follow the
        // kind and not the look.
        if (a.kind == QLatin1String("priceLabel"))
            row->setObjectName(QStringLiteral("addAction_priceLabel"));
        m_actionCol->addWidget(row);
    }
}

// The name has to end in "Section": sectionTitles() recognises the captions by that ending.
void DeviceManagePage::addSection(const QString& title, const QString& name)
{
    m_deviceCol->addWidget(caption(title, name, m_devices));
}

// The card of a local printer, with delete, enable or disable and, except for price-label
// printers, edit. The handlers keep copies of the values they need, because d refers to an entry
// of the controller's list and that list can be replaced while the card is still there.
DeviceCard* DeviceManagePage::printerCard(const DeviceInfoEntity& d)
{
    auto* card = new DeviceCard(DeviceIcons::printerKind(d.subType), d.name, QString(), d.address, m_devices);
    QPointer<DeviceManageController> c(m_controller);
    const QString id = d.id.value_or(QString());
    card->addButton(QStringLiteral("删除"), QStringLiteral("delete"), DeviceCard::Look::danger,
                    [c, id] { if (c) spawn(c->delDeviceById(id), "delete printer"); });
    // A missing status counts as off. The button offers the opposite of the present state: status
    // 1 shows "禁用" and sends 0, while 0 or no status shows "启用" and sends 1.
    const bool on = d.status.value_or(0) == 1;
    card->addButton(on ? QStringLiteral("禁用") : QStringLiteral("启用"), QStringLiteral("status"), DeviceCard::Look::outlined,
                    [c, id, on] { if (c) spawn(c->updateDeviceStatus(id, on ? 0 : 1), "printer status"); });
    const QString route = DeviceManageController::editRouteOf(d.subType);
    if (d.subType != QLatin1String("priceLabel")) {
        const bool usb = d.connectionType == QLatin1String("usb");
        const QVariant argument = DeviceManageController::editArgumentOf(d);
        card->addButton(QStringLiteral("编辑"), QStringLiteral("edit"), DeviceCard::Look::primary, [this, c, route, usb, argument] {
            // A subtype without an edit page has an empty route, and the tap then does nothing.
            if (route.isEmpty())
                return;
            // A USB printer's page opens after a refresh of the USB printers; for other
            // connections there is nothing to wait for and the page opens at once.
            if (usb)
                spawn(refreshThenOpen(c, route, argument), "printer edit page");
            else if (Navigator* nav = Navigator::find())
                nav->push(route, argument);
        });
    }
    return card;
}

// One card for both serial kinds. The kind sets the card's look and decides which delete call is
// used, so anything other than "weight" is deleted as a customer display. The handler holds a copy
// of the whole row, since both delete calls take the row and not its id.
DeviceCard* DeviceManagePage::serialCard(const DeviceInfoEntity& d, const QString& kind, bool connected)
{
    auto* card = new DeviceCard(kind, titleWithState(d.name, connected), QString(), d.address, m_devices);
    QPointer<DeviceManageController> c(m_controller);
    const bool scale = kind == QLatin1String("weight");
    card->addButton(QStringLiteral("删除"), QStringLiteral("delete"), DeviceCard::Look::danger, [c, d, scale] {
        if (c)
            spawn(scale ? c->delDeviceByWeight(d) : c->delDeviceByComLed(d), "delete serial device");
    });
    return card;
}

DeviceCard* DeviceManagePage::cloudCard(const DeviceInfoEntity& d)
{
    QString categories;
    try {
        // A config that is not a JSON object, null for instance, is read as an empty object, so
        // the parser is always given an object.
        const PrinterDeviceInfoEntity settings = PrinterDeviceInfoEntity::fromJson(d.config.is_object() ? d.config : Json::object());
        if (settings.categoryList)
            for (const GoodsCategoryInfoEntity& cat : *settings.categoryList)
                categories += cat.name + QStringLiteral("、");
    } catch (const std::exception&) {
        // the list read the settings already; a row that does not read shows no categories
    }
    auto* card = new DeviceCard(DeviceIcons::printerKind(d.subType), d.name, categories, d.address, m_devices);
    const auto theme = MyThemeData::lightThemeData();
    // Cloud printers are the backend's: the switch shows the status and does nothing.
    auto* toggle = new AnimatedToggle({QStringLiteral("开"), QStringLiteral("关")}, nullptr, Scale::w(140), Scale::h(52), Scale::sp(22),
                                      QColor(0xFFEEEEEE), theme.primary, d.status.value_or(0) == 1, Qt::white,
                                      AnimatedToggleShape::standard, card);
    toggle->setObjectName(QStringLiteral("cloudSwitch"));
    card->addRight(toggle);
    return card;
}

// Fills the right column in one of three ways: the spinner while loading, the empty text when all
// four lists are empty, or one section for each list that has entries. The early returns keep the
// three from mixing.
void DeviceManagePage::rebuildDevices()
{
    clearLayoutLater(m_deviceCol);
    if (!m_controller)
        return;
    const DeviceManageState& s = m_controller->state;
    // Checked before the lists, so that lists which are still empty during a load are not reported
    // as "no devices".
    if (s.loading.get()) {
        auto* spinner = new QProgressBar(m_devices);
        spinner->setObjectName(QStringLiteral("deviceSpinner"));
        // In Qt a range from 0 to 0 makes the bar a busy indicator without a percentage.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(Scale::wi(240), Scale::hi(8));
        m_deviceCol->addStretch(1);
        m_deviceCol->addWidget(spinner, 0, Qt::AlignHCenter);
        m_deviceCol->addStretch(1);
        return;
    }
    if (s.printerList.get().empty() && s.weightList.get().empty() && s.comLedList.get().empty() && s.cloudPrinterList.get().empty()) {
        auto* empty = new DataNull(QStringLiteral("当前终端没有配置任何外设"), std::nullopt, m_devices);
        empty->setObjectName(QStringLiteral("noDevices"));
        // One part of the spare height goes above the text and two below, so it sits higher than
        // the middle: with 300 pixels to spare, 100 above and 200 below.
        m_deviceCol->addStretch(1);
        m_deviceCol->addWidget(empty, 0, Qt::AlignHCenter);
        m_deviceCol->addStretch(2);
        return;
    }
    if (!s.printerList.get().empty()) {
        addSection(QStringLiteral("打印设备"), QStringLiteral("printerSection"));
        for (const DeviceInfoEntity& d : s.printerList.get())
            m_deviceCol->addWidget(printerCard(d));
    }
    if (!s.weightList.get().empty()) {
        addSection(QStringLiteral("电子称设备"), QStringLiteral("weightSection"));
        const WeightService* scale = WeightService::to();
        // The state comes from the service and not from the row, so all cards of this section show
        // the same one. Without a service they show as not connected.
        for (const DeviceInfoEntity& d : s.weightList.get())
            m_deviceCol->addWidget(serialCard(d, QStringLiteral("weight"), scale && scale->hasPort()));
    }
    if (!s.comLedList.get().empty()) {
        addSection(QStringLiteral("客显设备"), QStringLiteral("comLedSection"));
        const ComLedService* display = ComLedService::to();
        for (const DeviceInfoEntity& d : s.comLedList.get())
            m_deviceCol->addWidget(serialCard(d, QStringLiteral("comLed"), display && display->hasPort()));
    }
    if (!s.cloudPrinterList.get().empty()) {
        addSection(QStringLiteral("云打印设备"), QStringLiteral("cloudSection"));
        for (const DeviceInfoEntity& d : s.cloudPrinterList.get())
            m_deviceCol->addWidget(cloudCard(d));
    }
    // Keeps the cards at the top at their own height when they do not fill the view.
    m_deviceCol->addStretch(1);
}

// The shown actions from top to bottom. The rules between them are plain widgets, so the cast
// leaves them out.
QList<DeviceAddAction*> DeviceManagePage::addActions() const
{
    QList<DeviceAddAction*> out;
    for (int i = 0; i < m_actionCol->count(); ++i)
        if (auto* a = qobject_cast<DeviceAddAction*>(m_actionCol->itemAt(i)->widget()))
            out << a;
    return out;
}

// Returns null for an action that is hidden at the moment, because hidden actions have no row at
// all.
DeviceAddAction* DeviceManagePage::addAction(const QString& kind) const
{
    for (DeviceAddAction* a : addActions())
        if (a->objectName() == QStringLiteral("addAction_") + kind)
            return a;
    return nullptr;
}

QStringList DeviceManagePage::sectionTitles() const
{
    QStringList out;
    // A stretch has no widget and a card is not a label, so both fail the cast; the name's ending
    // then picks the captions out of the labels.
    for (int i = 0; i < m_deviceCol->count(); ++i)
        if (auto* l = qobject_cast<QLabel*>(m_deviceCol->itemAt(i)->widget()); l && l->objectName().endsWith(QLatin1String("Section")))
            out << l->text();
    return out;
}

QList<DeviceCard*> DeviceManagePage::cards() const
{
    QList<DeviceCard*> out;
    for (int i = 0; i < m_deviceCol->count(); ++i)
        if (auto* c = qobject_cast<DeviceCard*>(m_deviceCol->itemAt(i)->widget()))
            out << c;
    return out;
}

// Compares only the start, because serial cards carry their state after the name: "客显" finds "客显
// [已连接]" as well as "客显 [未连接]". When several cards match, the topmost is returned, and an empty
// text matches the first card.
DeviceCard* DeviceManagePage::card(const QString& titleStart) const
{
    for (DeviceCard* c : cards())
        if (c->titleText().startsWith(titleStart))
            return c;
    return nullptr;
}

// Returns an empty string when the column holds cards or the spinner.
QString DeviceManagePage::emptyText() const
{
    for (int i = 0; i < m_deviceCol->count(); ++i)
        if (auto* d = qobject_cast<DataNull*>(m_deviceCol->itemAt(i)->widget()))
            return d->text();
    return QString();
}

// Searches the widget tree by object name and not the layout, and a spinner that exists but is
// hidden does not count.
bool DeviceManagePage::spinnerShown() const
{
    for (QProgressBar* s : m_devices->findChildren<QProgressBar*>(QStringLiteral("deviceSpinner")))
        if (!s->isHidden())
            return true;
    return false;
}
