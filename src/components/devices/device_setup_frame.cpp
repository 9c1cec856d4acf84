/*
 * Provides the common frame of a serial device's set-up page: a form at the left and the save
 * button at the right. The add methods append rows to the form in the order they are called, and
 * each chooser writes the user's choice into m_device or m_baudRateValue. testThenSave takes a
 * finished row, refuses a port in use, tests the device, and stores the row only if it answered. A
 * stored row leads back to the previous page; otherwise the page stays open with its entries.
 */
#include "components/devices/device_setup_frame.h"
#include "common/navigator.h"
#include "common/screen_scale.h"
#include "components/devices/right_aligned_choice_box.h"
#include "components/devices/serial_setup_choices.h"
#include "components/shared/headers/page_sub_header.h"
#include "components/shared/page_background.h"
#include "components/shared/primary_button.h"
#include "components/shared/rounded_panel.h"
#include "controller/cashier/main_controller.h"
#include "controller/devices/device_manage_controller.h"
#include "service/device/serial_device_service.h"
#include "service/printer/canvas_utils.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// The given baud rate is kept twice: as the current value and as the one to fall back to. The
// device starts as a serial one of sub-type "public", which holds until a protocol is chosen.
DeviceSetupFrame::DeviceSetupFrame(const QString& title, const QString& type, qint64 baudRate, QWidget* parent)
    : DevicePageBase(parent), m_controller(DeviceManageController::find()), m_baudRateValue(baudRate), m_defaultBaudRate(baudRate)
{
    m_device = DeviceInfoEntity::fromJson(Json{{"type", toStd(type)}, {"connectionType", "serialPort"}, {"subType", "public"}});
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_header = new PageSubHeader(MainController::find(), title, HeaderSources::current(), this);
    col->addWidget(m_header);
    auto* body = new QHBoxLayout;
    const int gap = Scale::wi(24);
    body->setContentsMargins(gap, gap, gap, gap);
    body->setSpacing(gap);
    col->addLayout(body, 1);

    auto* form = new RoundedPanel(Qt::white, Scale::w(12), this);
    form->setObjectName(QStringLiteral("setupForm"));
    auto* formCol = new QVBoxLayout(form);
    formCol->setContentsMargins(Scale::wi(40), Scale::hi(16), Scale::wi(40), Scale::hi(16));
    // Rows, dividers and input fields take m_form as their parent, so it must be set before any of
    // them is made.
    m_form = form;
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(0);
    formCol->addLayout(m_rows);
    // The stretch below the rows keeps them together at the top, however few there are.
    formCol->addStretch(1);
    body->addWidget(form, 1);

    auto* side = new RoundedPanel(Qt::white, Scale::w(12), this);
    side->setFixedWidth(Scale::wi(560));
    auto* sideCol = new QVBoxLayout(side);
    sideCol->setContentsMargins(Scale::wi(32), Scale::hi(32), Scale::wi(32), Scale::hi(32));
    sideCol->addStretch(1);
    m_button = primaryButton(QStringLiteral("保存并测试"), QStringLiteral("saveAndTest"), 80, 28, side);
    sideCol->addWidget(m_button);
    body->addWidget(side, 0);
}

void DeviceSetupFrame::addProtocolRow()
{
    m_protocol = chooser(QStringLiteral("protocol"), QStringLiteral("请选择型号"));
    SerialSetupChoices::fillProtocols(m_protocol, m_device.subType);
    addRow(QStringLiteral("设备型号"), m_protocol);
    // activated is sent only for a choice by the user, so filling or preselecting the box does not
    // write to the device.
    connect(m_protocol, &QComboBox::activated, this, [this] {
        const QString v = SerialSetupChoices::chosen(m_protocol);
        // An empty choice falls back to the sub-type the constructor set.
        m_device.subType = v.isEmpty() ? QStringLiteral("public") : v;
    });
}

void DeviceSetupFrame::addPortRow()
{
    m_port = chooser(QStringLiteral("port"), QStringLiteral("请选择设备"));
    // The ports are read once, when the row is added; without a controller the list is empty.
    SerialSetupChoices::fillPorts(m_port, m_controller ? m_controller->state.serialPortList.get() : std::vector<QString>{});
    addRow(QStringLiteral("选择设备"), m_port);
    connect(m_port, &QComboBox::activated, this, [this] { m_device.address = SerialSetupChoices::chosen(m_port); });
}

void DeviceSetupFrame::addBaudRateRow()
{
    m_baudRate = chooser(QStringLiteral("baudRate"), QStringLiteral("请选择波特率"));
    SerialSetupChoices::fillBaudRates(m_baudRate, m_baudRateValue);
    addRow(QStringLiteral("波特率"), m_baudRate);
    connect(m_baudRate, &QComboBox::activated, this, [this] {
        bool ok = false;
        // "9600" gives 9600, while an empty or non-numeric choice sets ok to false and brings back
        // the default. The rate is kept in m_baudRateValue, not in m_device.
        const qint64 v = SerialSetupChoices::chosen(m_baudRate).toLongLong(&ok);
        m_baudRateValue = ok ? v : m_defaultBaudRate;
    });
}

void DeviceSetupFrame::addRow(const QString& label, QWidget* control)
{
    auto* row = new QWidget(m_form);
    row->setMinimumHeight(Scale::hi(96));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(Scale::wi(24));
    auto* l = new QLabel(label, row);
    QFont f(CanvasUtils::fontFamily());
    f.setPixelSize(Scale::spi(26));
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #333333;"));
    line->addWidget(l);
    line->addStretch(1);
    // Choosers and text fields are created under m_form and move into their row here, which then
    // owns them. The stretch before them pushes the control to the right end.
    control->setParent(row);
    control->setMinimumWidth(Scale::wi(520));
    line->addWidget(control);
    m_rows->addWidget(row);
}

void DeviceSetupFrame::addDivider()
{
    auto* r = new QWidget(m_form);
    r->setFixedHeight(1);
    r->setAttribute(Qt::WA_StyledBackground);
    r->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    m_rows->addWidget(r);
}

// The row is taken by value, so changes made in the form during the waits do not alter it: what
// was tested is what gets stored.
QCoro::Task<void> DeviceSetupFrame::testThenSave(DeviceInfoEntity row)
{
    // One press at a time: the test holds the port for a while.
    if (m_busy)
        co_return;
    // Two devices on one port would each take the other's bytes: a port in use is refused.
    if (m_controller) {
        // An empty name means the port is free; otherwise the name goes into the message. This
        // comes before the test, so a port in use is not opened.
        const QString user = m_controller->serialPortUser(row);
        if (!user.isEmpty()) {
            ToastUtils::toastError(QStringLiteral("该端口已被%1使用").arg(user));
            co_return;
        }
    }
    // Fetched before m_busy is set, so this early return does not leave the button dead.
    SerialDeviceService* tester = service();
    if (!tester) {
        ToastUtils::toastError(QStringLiteral("连接失败"));
        co_return;
    }
    // The page and the controller are watched separately, since either may be gone after a wait.
    QPointer<DeviceSetupFrame> self(this);
    QPointer<DeviceManageController> controller(m_controller);
    m_busy = true;
    auto testing = tester->testDeviceIsOnline(row);
    const bool online = co_await std::move(testing);
    // m_busy and store belong to the page, so nothing of it may be used once it is gone.
    if (!self)
        co_return;
    bool stored = false;
    // A device that does not answer leaves stored false, and so does a controller that has gone;
    // neither is saved.
    if (online && controller) {
        auto saving = store(controller, row);
        stored = co_await std::move(saving);
        if (!self)
            co_return;
    }
    // Cleared on failure as well as success, so the user can change the form and press again.
    m_busy = false;
    if (stored)
        if (Navigator* nav = Navigator::find())
            nav->back();
}

QComboBox* DeviceSetupFrame::chooser(const QString& name, const QString& hint)
{
    auto* c = new RightAlignedChoiceBox(m_form);
    c->setObjectName(name);
    c->setPlaceholderText(hint);
    c->setMinimumHeight(Scale::hi(64));
    // The arrow rules are appended after the arg calls, so no percent sign in them can be taken
    // for a marker.
    c->setStyleSheet(QStringLiteral("QComboBox { border: 1px solid #E0E0E0; border-radius: %1px; padding: 0 %2px; font-size: %3px; background: white; color: #333333; }")
                         .arg(Scale::wi(6))
                         .arg(Scale::wi(16))
                         .arg(Scale::spi(24)) +
                     RightAlignedChoiceBox::arrowRules(Scale::wi(48)));
    return c;
}

// The grey read-only look is part of the style sheet and appears when the caller makes the field
// read-only.
QLineEdit* DeviceSetupFrame::textField(const QString& name, const QString& hint, const QString& text)
{
    auto* e = new QLineEdit(text, m_form);
    e->setObjectName(name);
    e->setPlaceholderText(hint);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMinimumHeight(Scale::hi(64));
    e->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #E0E0E0; border-radius: %1px; padding: 0 %2px; font-size: %3px; background: white; }"
                                    "QLineEdit:read-only { background: #F5F5F5; color: #666666; }")
                         .arg(Scale::wi(6))
                         .arg(Scale::wi(16))
                         .arg(Scale::spi(24)));
    return e;
}
