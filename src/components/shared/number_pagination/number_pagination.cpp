/*
 * Runs a page bar whose current page is held in a NumberPageService. A click calls changePage(),
 * which limits the number to the existing pages and stores it in the service; the service's
 * changed signal runs rebuild(), and then the owner's callback is told. rebuild() replaces the
 * number buttons and sets which of the four outer buttons are enabled. setTotalPages() takes the
 * same path when the current page has to move, and otherwise only rebuilds.
 */
#include "components/shared/number_pagination/number_pagination.h"
#include "common/screen_scale.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/number_pagination/control_button.h"
#include "components/shared/number_pagination/number_button.h"
#include "components/shared/number_pagination/number_page_service.h"
#include "utils/utils.h"
#include <QHBoxLayout>

NumberPagination::Icons NumberPagination::standardIcons(double size)
{
    const QColor c(0xFF333333);
    return {Utils::cashFontIcon(KvGlyph::firstPage, c, size), Utils::cashFontIcon(KvGlyph::chevronLeft, c, size),
            Utils::cashFontIcon(KvGlyph::chevronRight, c, size), Utils::cashFontIcon(KvGlyph::lastPage, c, size)};
}

NumberPagination::NumberPagination(std::function<void(int)> onPageChanged, int totalPages, double buttonRadius, double buttonSpacing,
                                   double sectionSpacing, QColor buttonColor, double fontSize, Icons icons, QWidget* parent)
    : QWidget(parent), m_onPageChanged(std::move(onPageChanged)), m_total(totalPages), m_radius(buttonRadius), m_buttonSpacing(buttonSpacing),
      m_color(buttonColor), m_fontSize(fontSize), m_service(new NumberPageService(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // One side length for all buttons, taken from the larger of icon and text: icon height 24 and
    // font size 20 give max(24, 32) + 8 = 40.
    const int side = qMax(icons.first.height(), int(fontSize * 1.6)) + 8;
    auto make = [&](const QPixmap& icon, const char* name) {
        auto* b = new ControlButton(buttonRadius, buttonColor, icon, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(side, side);
        return b;
    };
    m_first = make(icons.first, "first");
    m_prev = make(icons.previous, "previous");
    m_next = make(icons.next, "next");
    m_last = make(icons.last, "last");
    row->addWidget(m_first);
    row->addSpacing(int(buttonSpacing));
    row->addWidget(m_prev);
    row->addSpacing(int(sectionSpacing));
    // The numbers have a row of their own, so rebuild() can empty it without touching the outer
    // buttons.
    m_numbers = new QWidget(this);
    m_numberRow = new QHBoxLayout(m_numbers);
    m_numberRow->setContentsMargins(0, 0, 0, 0);
    m_numberRow->setSpacing(int(buttonSpacing));
    row->addWidget(m_numbers);
    row->addSpacing(int(sectionSpacing));
    row->addWidget(m_next);
    row->addSpacing(int(buttonSpacing));
    row->addWidget(m_last);
    row->addStretch(1);
    connect(m_first, &QToolButton::clicked, this, [this] { changePage(1); });
    connect(m_prev, &QToolButton::clicked, this, [this] { changePage(currentPage() - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { changePage(currentPage() + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { changePage(m_total); });
    connect(m_service, &NumberPageService::changed, this, &NumberPagination::rebuild);
    // Nothing has emitted changed yet, so the first set of numbers is built directly. The outer
    // buttons must exist by now, as rebuild() reads the height of m_first.
    rebuild();
}

int NumberPagination::currentPage() const { return m_service->currentPage(); }

void NumberPagination::setTotalPages(int total)
{
    // Stored first, because setCurrentPage() below runs rebuild(), which reads it.
    m_total = total;
    // On page 7 a new total of 3 moves to page 3 and reports it; a total of 0 moves to page 1.
    const int clamped = qBound(1, currentPage(), qMax(1, total));
    if (clamped != currentPage()) {
        // the page shown no longer exists: show the last one that does
        m_service->setCurrentPage(clamped);
        if (m_onPageChanged)
            m_onPageChanged(clamped);
        return;
    }
    rebuild();
}

void NumberPagination::changePage(int n)
{
    // Lets the previous and next buttons pass currentPage() - 1 or + 1 unchecked. If the limit
    // leads back to the current page, nothing is rebuilt or reported.
    const int clamped = qBound(1, n, qMax(1, m_total));
    if (clamped == currentPage())
        return;
    m_service->setCurrentPage(clamped);
    if (m_onPageChanged)
        m_onPageChanged(clamped);
}

QList<int> NumberPagination::visiblePages() const
{
    const int c = currentPage();
    // s is the last page before the current block. Page 7 gives 5, so the block is 6 to 10, cut to
    // 6 to 8 when there are 8 pages. Multiples of five end their block: page 5 must give 0, while
    // 5 / 5 * 5 would already start the next one.
    const int s = c % 5 == 0 ? c - 5 : c / 5 * 5;
    const int e = qMin(s + 5, qMax(1, m_total));
    QList<int> r;
    for (int i = s + 1; i <= e; ++i)
        r << i;
    return r;
}

QList<QWidget*> NumberPagination::numberButtons() const
{
    QList<QWidget*> r;
    for (int i = 0; i < m_numberRow->count(); ++i)
        if (auto* w = m_numberRow->itemAt(i)->widget())
            r << w;
    return r;
}

void NumberPagination::rebuild()
{
    while (QLayoutItem* it = m_numberRow->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    const int side = m_first->height();
    const bool none = m_total <= 0;
    for (int p : visiblePages()) {
        auto* b = new NumberButton(p, p == currentPage(), m_radius, m_color, m_fontSize, m_numbers);
        b->setFixedSize(side, side);
        b->setEnabled(!none);
        // p is captured by value, so each button keeps its own page number after the loop.
        connect(b, &QToolButton::clicked, this, [this, p] { changePage(p); });
        m_numberRow->addWidget(b);
    }
    // At least 1, so with no pages the current page 1 is both first and last and all four outer
    // buttons are disabled.
    const int last = qMax(1, m_total);
    m_first->setEnabled(currentPage() != 1);
    m_prev->setEnabled(currentPage() != 1);
    m_next->setEnabled(currentPage() != last);
    m_last->setEnabled(currentPage() != last);
}
