#include "page/devices/add_weight_page.h"
#include "common/navigator.h"
#include "components/devices/serial_setup_choices.h"
#include "controller/devices/device_manage_controller.h"
#include "model/enums.h"
#include "service/device/weight_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

AddWeightPage::AddWeightPage(QWidget* parent)
    : DeviceSetupFrame(QStringLiteral("添加电子称"), QStringLiteral("保存并测试"), parent), m_controller(DeviceManageController::find())
{
    setObjectName(QStringLiteral("addWeightPage"));
    m_device = DeviceInfoEntity::fromJson(Json{{"type", "weight"}, {"connectionType", "serialPort"}, {"subType", "public"}});
    m_settings.baudRate = 9600;
    m_settings.maxWeight = 15;
    m_settings.model = QStringLiteral("auto");

    m_name = textField(QStringLiteral("name"), QStringLiteral("请输入设备名称"), QStringLiteral("电子称"));
    addRow(QStringLiteral("设备名称"), m_name);
    m_brand = chooser(QStringLiteral("brand"), QStringLiteral("请选择品牌"));
    for (const char* b : {"dahua", "dinjian"})
        m_brand->addItem(Utils::getEnumDesc<WeightBank>(QString::fromLatin1(b)).value_or(QString::fromLatin1(b)), QString::fromLatin1(b));
    m_brand->setCurrentIndex(-1);
    addRow(QStringLiteral("设备品牌"), m_brand);
    m_protocol = chooser(QStringLiteral("protocol"), QStringLiteral("请选择型号"));
    SerialSetupChoices::fillProtocols(m_protocol, m_device.subType);
    addRow(QStringLiteral("设备型号"), m_protocol);
    m_port = chooser(QStringLiteral("port"), QStringLiteral("请选择设备"));
    SerialSetupChoices::fillPorts(m_port, m_controller ? m_controller->state.serialPortList.get() : std::vector<QString>{});
    addRow(QStringLiteral("选择设备"), m_port);
    addDivider();
    m_baudRate = chooser(QStringLiteral("baudRate"), QStringLiteral("请选择波特率"));
    SerialSetupChoices::fillBaudRates(m_baudRate, m_settings.baudRate);
    addRow(QStringLiteral("波特率"), m_baudRate);
    m_maxWeight = chooser(QStringLiteral("maxWeight"), QStringLiteral("请选择最大重量"));
    for (const char* w : {"15", "30"})
        m_maxWeight->addItem(QString::fromLatin1(w), QString::fromLatin1(w));
    m_maxWeight->setCurrentIndex(m_maxWeight->findData(QString::number(m_settings.maxWeight)));
    addRow(QStringLiteral("最大重量"), m_maxWeight);
    m_model = chooser(QStringLiteral("model"), QStringLiteral("请选择称重模式"));
    m_model->addItem(Utils::getEnumDesc<WeightModel>(QStringLiteral("auto")).value_or(QStringLiteral("auto")), QStringLiteral("auto"));
    m_model->setCurrentIndex(m_model->findData(m_settings.model));
    addRow(QStringLiteral("称重模式"), m_model);

    connect(m_brand, &QComboBox::activated, this, [this] { m_device.vendorId = SerialSetupChoices::chosen(m_brand); });
    connect(m_protocol, &QComboBox::activated, this, [this] {
        const QString v = SerialSetupChoices::chosen(m_protocol);
        m_device.subType = v.isEmpty() ? QStringLiteral("public") : v;
    });
    connect(m_port, &QComboBox::activated, this, [this] { m_device.address = SerialSetupChoices::chosen(m_port); });
    connect(m_baudRate, &QComboBox::activated, this, [this] {
        bool ok = false;
        const qint64 v = SerialSetupChoices::chosen(m_baudRate).toLongLong(&ok);
        m_settings.baudRate = ok ? v : 9600;
    });
    connect(m_maxWeight, &QComboBox::activated, this, [this] {
        bool ok = false;
        const qint64 v = SerialSetupChoices::chosen(m_maxWeight).toLongLong(&ok);
        m_settings.maxWeight = ok ? v : 15;
    });
    connect(actionButton(), &QPushButton::clicked, this, [this] { spawn(saveAndTest(), "scale save and test"); });
}

QCoro::Task<void> AddWeightPage::saveAndTest()
{
    // The name as typed: spaces alone pass and are stored.
    const QString name = m_name->text();
    if (name.isEmpty()) {
        ToastUtils::toastError(QStringLiteral("设备名称不能为空"));
        co_return;
    }
    if (!m_device.vendorId || m_device.vendorId->isEmpty()) {
        ToastUtils::toastError(QStringLiteral("请选择设备供应商"));
        co_return;
    }
    if (!m_device.address || m_device.address->isEmpty()) {
        ToastUtils::toastError(QStringLiteral("请选择设备"));
        co_return;
    }
    DeviceInfoEntity row = m_device;
    row.config = m_settings.toJson();
    row.name = name;
    QPointer<DeviceManageController> c(m_controller);
    auto run = testThenSave(
        [row]() -> QCoro::Task<bool> {
            WeightService* scale = WeightService::to();
            if (!scale)
                co_return false;
            auto test = scale->testDeviceIsOnline(row);
            co_return co_await std::move(test);
        },
        [c, row]() -> QCoro::Task<bool> {
            if (!c)
                co_return false;
            auto add = c->addWeightDevice(row);
            co_return co_await std::move(add);
        });
    co_await std::move(run);
}
