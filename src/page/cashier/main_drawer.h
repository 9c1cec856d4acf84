#pragma once
// The drawer of the cashier screen: slides in from the right edge over a dimmed barrier when
// "更多" is tapped. The signed-in clerk and the shift's start with the password change, three
// sections of tiles that open the till's other pages and dialogs, and the version line with the
// check for a newer one. A tap on the barrier closes it.
#include <QPointer>
#include <QWidget>
#include <functional>

class MainController;
class QLabel;
class QPushButton;
class QVariantAnimation;

class MainDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr double designWidth = 940;
    static constexpr int slideMs = 250;

    struct Tile {
        QString section;
        QString name;  // object name
        QString label;
        unsigned glyph;
        QColor color;
        bool keepsOpen; // "打开钱箱" leaves the drawer open
        std::function<void(QWidget* context)> action;
    };

    // Covers its parent (the main page); hidden until open().
    MainDrawer(MainController* controller, QWidget* parent);

    void open();
    void close();
    bool isOpen() const { return m_open; }
    // Open and slid all the way in.
    bool isFullyOpen() const { return m_open && m_shown >= 1.0; }
    QWidget* panel() const { return m_panel; }
    QWidget* tile(const QString& name) const;
    QStringList tileLabels() const;
    QString clerkText() const;
    QString loginText() const;
    QString versionText() const;
    QPushButton* versionLink() const { return m_versionLink; }
    QPushButton* passwordButton() const { return m_password; }

    // The tiles in their order (the page that opens each is its owner's).
    static std::vector<Tile> tiles(MainController* controller);
    // "Kavento v2-商超版 Ver 3.0.0".
    static QString versionLine(const QString& registerType);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void refreshClerk();
    void refreshVersion();
    void place(double shown);
    void run(const Tile& t);

    MainController* m_controller;
    QWidget* m_panel;
    QLabel* m_clerk;
    QLabel* m_login;
    QLabel* m_version;
    QPushButton* m_versionLink;
    QPushButton* m_password;
    std::vector<Tile> m_defs;
    std::vector<QWidget*> m_tiles;
    QVariantAnimation* m_anim;
    double m_shown = 0; // 0 hidden .. 1 fully in
    bool m_open = false;
};
