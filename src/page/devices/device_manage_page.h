#pragma once
// "/device/manage", "设备管理": the add actions on the left, this till's devices on the right in
// up to four sections (printers, the scale, the display, cloud printers). Both panels follow the
// controller's lists; the page keeps nothing of its own.
#include "components/devices/device_page_base.h"

class DeviceAddAction;
class DeviceCard;
class DeviceManageController;
class PageSubHeader;
class QVBoxLayout;
struct DeviceInfoEntity;

class DeviceManagePage : public DevicePageBase {
    Q_OBJECT
public:
    explicit DeviceManagePage(QWidget* parent = nullptr);
    PageSubHeader* header() const { return m_header; }
    QList<DeviceAddAction*> addActions() const;
    // The add action of a kind: "cash", "label", "priceLabel", "kitchen", "weight", "comLed".
    DeviceAddAction* addAction(const QString& kind) const;
    // The captions of the sections shown, top to bottom.
    QStringList sectionTitles() const;
    QList<DeviceCard*> cards() const;
    // The first card whose title starts with the text.
    DeviceCard* card(const QString& titleStart) const;
    // The empty view's text, or empty while it is not shown.
    QString emptyText() const;
    bool spinnerShown() const;

private:
    void scheduleRebuild();
    void rebuild();
    void rebuildActions();
    void rebuildDevices();
    void addSection(const QString& title, const QString& name);
    DeviceCard* printerCard(const DeviceInfoEntity& d);
    DeviceCard* serialCard(const DeviceInfoEntity& d, const QString& kind, bool connected);
    DeviceCard* cloudCard(const DeviceInfoEntity& d);
    void open(const QString& route);

    DeviceManageController* m_controller = nullptr;
    PageSubHeader* m_header = nullptr;
    QWidget* m_actions = nullptr;
    QVBoxLayout* m_actionCol = nullptr;
    QWidget* m_devices = nullptr;
    QVBoxLayout* m_deviceCol = nullptr;
    bool m_rebuildPending = false;
};
