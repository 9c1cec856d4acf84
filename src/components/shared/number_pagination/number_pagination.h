#pragma once
// The page bar under a paged list: first / previous, at most five page numbers (blocks of five),
// next / last. It keeps the current page (1 at first) and reports every change. With no pages it
// shows one disabled page "1"; a new total keeps the current page when it still exists.
#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <functional>

class ControlButton;
class NumberPageService;
class QHBoxLayout;

class NumberPagination : public QWidget {
    Q_OBJECT
public:
    struct Icons {
        QPixmap first, previous, next, last;
    };
    NumberPagination(std::function<void(int)> onPageChanged, int totalPages, double buttonRadius, double buttonSpacing,
                     double sectionSpacing, QColor buttonColor, double fontSize, Icons icons, QWidget* parent = nullptr);

    // The owner's rebuild with a new total.
    void setTotalPages(int total);
    int totalPages() const { return m_total; }
    int currentPage() const;
    // Goes to page n (clamped); reports it when it differs from the current page.
    void changePage(int n);
    // The page numbers shown.
    QList<int> visiblePages() const;
    ControlButton* firstButton() const { return m_first; }
    ControlButton* previousButton() const { return m_prev; }
    ControlButton* nextButton() const { return m_next; }
    ControlButton* lastButton() const { return m_last; }
    QList<QWidget*> numberButtons() const;

    static Icons standardIcons(double size);

private:
    void rebuild();
    std::function<void(int)> m_onPageChanged;
    int m_total;
    double m_radius, m_buttonSpacing;
    QColor m_color;
    double m_fontSize;
    NumberPageService* m_service;
    ControlButton *m_first, *m_prev, *m_next, *m_last;
    QWidget* m_numbers;
    QHBoxLayout* m_numberRow;
};
