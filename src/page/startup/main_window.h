#pragma once
// The till's full-screen window: shows the page of the navigator's current route and carries the
// busy/toast overlay above every page.
#include <QWidget>
#include <functional>

class QStackedWidget;
class Navigator;
class ToastOverlay;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(Navigator* navigator, QWidget* parent = nullptr);
    ToastOverlay* overlay() const { return m_overlay; }
    QWidget* currentPage() const;

    // While set, a close request asks this instead of closing (the main screen's "not handed
    // over yet" question); it closes the window itself when the answer is yes.
    void setCloseGuard(std::function<void()> guard) { m_closeGuard = std::move(guard); }
    void forceClose();

Q_SIGNALS:
    // The window took another size, and with it the design units' scale.
    void screenScaleChanged();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QStackedWidget* m_stack;
    ToastOverlay* m_overlay;
    std::function<void()> m_closeGuard;
    bool m_forceClose = false;
};
