#pragma once
// One add action of the device page: the kind's picture, a title and a grey hint; a tap runs it.
#include "components/shared/tap_row.h"

class QLabel;

class DeviceAddAction : public TapRow {
    Q_OBJECT
public:
    DeviceAddAction(const QString& kind, const QString& title, const QString& hint, std::function<void()> onTap, QWidget* parent);
    QString title() const;
    QString hint() const;

private:
    QLabel* m_title;
    QLabel* m_hint;
};
