#pragma once
// "/setting": four tiles over the background picture — reset the terminal, the shop's
// management site, the system configuration and remote help — under the page sub-header.
#include <QWidget>

class SettingController;
class PageSubHeader;

class SettingPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingPage(QWidget* parent = nullptr);
    SettingController* controller() const { return m_controller; }
    QWidget* tile(const QString& name) const;
    PageSubHeader* header() const { return m_header; }
    // The remote-help tile's second line.
    static QString helpSubtitle();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    SettingController* m_controller;
    PageSubHeader* m_header;
    QPixmap m_background;
};
