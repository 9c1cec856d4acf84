#pragma once
// The frame of the scale and display set-up pages: the sub-page header, on the left a white
// panel of form rows (a label on the left, its control on the right, thin dividers between
// groups), on the right a column with the full-width action button.
#include "components/devices/device_page_base.h"
#include <functional>
#include <qcoro/qcorotask.h>

class PageSubHeader;
class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class DeviceSetupFrame : public DevicePageBase {
    Q_OBJECT
public:
    DeviceSetupFrame(const QString& title, const QString& buttonText, QWidget* parent);
    PageSubHeader* header() const { return m_header; }
    QPushButton* actionButton() const { return m_button; }
    void addRow(const QString& label, QWidget* control);
    void addDivider();
    // The form's controls, styled alike: a drop-down showing the hint while nothing is chosen,
    // a right-aligned text field.
    QComboBox* chooser(const QString& name, const QString& hint);
    QLineEdit* textField(const QString& name, const QString& hint, const QString& text);

protected:
    // The press of the action button after the page's own checks: the connection test, and only
    // when it passed the save; the page closes once saved. A press while one runs does nothing.
    QCoro::Task<void> testThenSave(std::function<QCoro::Task<bool>()> test, std::function<QCoro::Task<bool>()> save);

private:
    PageSubHeader* m_header;
    QWidget* m_form;
    QVBoxLayout* m_rows;
    QPushButton* m_button;
    bool m_busy = false;
};
