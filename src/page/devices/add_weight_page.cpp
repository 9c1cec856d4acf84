/*
 * Builds the form for a serial scale and turns it into a device row. Choosers write the maker and
 * maximum weight into m_device and m_settings as the user picks; the name and baud rate are read
 * only when the button is pressed. saveAndTest() then checks the input, merges the two into one
 * row and hands it to the inherited testThenSave().
 */
#include "page/devices/add_weight_page.h"
#include "components/devices/serial_setup_choices.h"
#include "controller/devices/device_manage_controller.h"
#include "controller/shared/name_limit.h"
#include "model/enums.h"
#include "service/device/weight_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

AddWeightPage::AddWeightPage(QWidget* parent) : DeviceSetupFrame(QStringLiteral("添加电子称"), QStringLiteral("weight"), 9600, parent)
{
    setObjectName(QStringLiteral("addWeightPage"));
    m_settings.baudRate = baudRate();
    m_settings.maxWeight = 15;
    m_settings.model = QStringLiteral("auto");

    m_name = textField(QStringLiteral("name"), QStringLiteral("请输入设备名称"), QStringLiteral("电子称"));
    addRow(QStringLiteral("设备名称"), m_name);
    m_brand = chooser(QStringLiteral("brand"), QStringLiteral("请选择品牌"));
    // Each item shows the enum's description, or the bare code when there is none, and carries the
    // code as its data.
    for (const char* b : {"dahua", "dinjian"})
        m_brand->addItem(Utils::getEnumDesc<WeightBank>(QString::fromLatin1(b)).value_or(QString::fromLatin1(b)), QString::fromLatin1(b));
    // No maker is preselected, so vendorId stays unset until the user picks one and saveAndTest()
    // can ask for it.
    m_brand->setCurrentIndex(-1);
    addRow(QStringLiteral("设备品牌"), m_brand);
    addProtocolRow();
    addPortRow();
    addDivider();
    addBaudRateRow();
    m_maxWeight = chooser(QStringLiteral("maxWeight"), QStringLiteral("请选择最大重量"));
    for (const char* w : {"15", "30"})
        m_maxWeight->addItem(QString::fromLatin1(w), QString::fromLatin1(w));
    // The item data are strings, so the number is turned into text first: 15 becomes "15" and
    // selects the first entry.
    m_maxWeight->setCurrentIndex(m_maxWeight->findData(QString::number(m_settings.maxWeight)));
    addRow(QStringLiteral("最大重量"), m_maxWeight);
    m_model = chooser(QStringLiteral("model"), QStringLiteral("请选择称重模式"));
    m_model->addItem(Utils::getEnumDesc<WeightModel>(QStringLiteral("auto")).value_or(QStringLiteral("auto")), QStringLiteral("auto"));
    m_model->setCurrentIndex(m_model->findData(m_settings.model));
    addRow(QStringLiteral("称重模式"), m_model);

    // activated fires only on the user's choice, not on setCurrentIndex(), so the presets above do
    // not run these handlers.
    connect(m_brand, &QComboBox::activated, this, [this] { m_device.vendorId = SerialSetupChoices::chosen(m_brand); });
    connect(m_maxWeight, &QComboBox::activated, this, [this] {
        bool ok = false;
        const qint64 v = SerialSetupChoices::chosen(m_maxWeight).toLongLong(&ok);
        // A choice that does not read as a number falls back to 15, the same value the constructor
        // sets.
        m_settings.maxWeight = ok ? v : 15;
    });
    connect(actionButton(), &QPushButton::clicked, this, [this] { spawn(saveAndTest(), "scale save and test"); });
}

SerialDeviceService* AddWeightPage::service() const { return WeightService::to(); }

QCoro::Task<bool> AddWeightPage::store(DeviceManageController* controller, DeviceInfoEntity row) const
{
    return controller->addWeightDevice(std::move(row));
}

QCoro::Task<void> AddWeightPage::saveAndTest()
{
    // The name as typed: spaces alone pass and are stored.
    const QString name = m_name->text();
    // The checks stop at the first failure, so the user sees one message at a time, in the order
    // of the rows on the form.
    if (name.isEmpty()) {
        ToastUtils::toastError(QStringLiteral("设备名称不能为空"));
        co_return;
    }
    if (NameLimit::tooLong(name)) {
        ToastUtils::toastError(NameLimit::tooLongText());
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
    WeightDeviceInfoEntity settings = m_settings;
    settings.baudRate = baudRate();
    DeviceInfoEntity row = m_device;
    row.config = settings.toJson();
    row.name = name;
    auto run = testThenSave(std::move(row));
    co_await std::move(run);
}
