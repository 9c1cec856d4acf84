#pragma once
// What a cashier would see wrong on a screen, for the sweep over every screen: a control or a text
// cut off by a parent or lying below a fold no scroll bar shows, a text longer than its box, a
// text shortened with "…" (the demo shops' names all fit where the whole name belongs), and two
// controls or texts drawn over each other. Each fault is one line naming the widget and why.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

namespace screen_faults {

inline QString nameOf(const QWidget* w)
{
    QString s = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        s += QStringLiteral(" \"%1\"").arg(w->objectName());
    const QVariant text = w->property("text");
    if (text.isValid() && !text.toString().isEmpty())
        s += QStringLiteral(" [%1]").arg(text.toString().left(40));
    return s;
}

inline QString textOf(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text().isEmpty() ? e->placeholderText() : e->text();
    return {};
}

// The things a finger or an eye meets: texts, buttons, fields.
inline bool isLeaf(const QWidget* w)
{
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w))
        return true;
    if (auto* l = qobject_cast<const QLabel*>(w))
        return !l->text().trimmed().isEmpty();
    return false;
}

// The plain text a label shows, without its markup.
inline QString plainText(const QLabel* l)
{
    const bool rich = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    if (!rich)
        return l->text();
    QTextDocument doc;
    doc.setHtml(l->text());
    return doc.toPlainText();
}

// A text too long for the box it is drawn in.
inline QString textCut(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty())
            return {};
        const QRect box = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        if (l->wordWrap()) {
            const int need = l->heightForWidth(l->width());
            if (need > l->height() + 2)
                return QStringLiteral("wraps to %1 px in a box %2 high").arg(need).arg(l->height());
            return {};
        }
        const QSize hint = l->sizeHint();
        const QFontMetrics fm(l->font());
        int widest = 0;
        for (const QString& line : plainText(l).split('\n'))
            widest = qMax(widest, fm.horizontalAdvance(line));
        const int indent = qMax(0, l->indent());
        if (widest + indent > box.width() + 2)
            return QStringLiteral("needs %1 px, has %2").arg(widest + indent).arg(box.width());
        if (hint.height() > l->height() + 2 && fm.height() > box.height() + 2)
            return QStringLiteral("needs %1 px high, has %2").arg(fm.height()).arg(box.height());
        return {};
    }
    if (auto* b = qobject_cast<const QToolButton*>(w)) {
        if (b->text().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return {};
        const QFontMetrics fm(b->font());
        int need = 0;
        for (const QString& line : b->text().split('\n'))
            need = qMax(need, fm.horizontalAdvance(line));
        if (b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !b->icon().isNull())
            need += b->iconSize().width() + 4;
        if (need > b->contentsRect().width() + 2)
            return QStringLiteral("needs %1 px, has %2").arg(need).arg(b->contentsRect().width());
        return {};
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (b->text().isEmpty())
            return {};
        const QFontMetrics fm(b->font());
        int need = 0;
        for (const QString& line : b->text().split('\n'))
            need = qMax(need, fm.horizontalAdvance(line));
        if (!b->icon().isNull())
            need += b->iconSize().width() + 4;
        if (need > b->contentsRect().width() + 2)
            return QStringLiteral("needs %1 px, has %2").arg(need).arg(b->contentsRect().width());
    }
    return {};
}

// Why w is not seen whole inside root: cut by an ancestor, or out of a scroll area's view on an
// axis that shows no scroll bar (a fold a cashier does not know to scroll). Above a scroll area,
// the part of w its view shows must be whole in the ancestors further up.
inline QString clipped(const QWidget* w, const QWidget* root)
{
    const QSize full = w->size();
    QRect shown = w->rect(); // in the coordinates of `at`
    const QWidget* at = w;
    for (const QWidget* p = w->parentWidget(); p; p = p == root || p->isWindow() ? nullptr : p->parentWidget()) {
        const QRect inP = shown.translated(at->mapTo(p, QPoint(0, 0)));
        const QWidget* area = p->parentWidget();
        if (auto* scroll = area ? qobject_cast<const QAbstractScrollArea*>(area) : nullptr; scroll && scroll->viewport() == p) {
            // Scrolled content: a row that scrolls sideways is swiped (the tile cut at its edge
            // is the hint), but a column without a scroll bar hides what lies below its fold.
            const QRect view = p->rect();
            const bool vBar = scroll->verticalScrollBar()->isVisible();
            const bool outV = inP.top() < view.top() - 1 || inP.bottom() > view.bottom() + 1;
            if (outV && !vBar && scroll->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && qobject_cast<const QScrollArea*>(scroll))
                return QStringLiteral("lies beyond the fold of %1 (no scroll bar): %2,%3 %4x%5 in %6x%7")
                    .arg(nameOf(scroll))
                    .arg(inP.x())
                    .arg(inP.y())
                    .arg(inP.width())
                    .arg(inP.height())
                    .arg(view.width())
                    .arg(view.height());
            shown = inP.intersected(view);
            at = p;
            if (shown.isEmpty())
                return {}; // scrolled out of view: a finger scrolls to it
            continue;
        }
        if (!p->rect().adjusted(-1, -1, 1, 1).contains(inP))
            return QStringLiteral("is cut by %1: %2x%3 of %4x%5 shown")
                .arg(nameOf(p))
                .arg(inP.intersected(p->rect()).width())
                .arg(inP.intersected(p->rect()).height())
                .arg(full.width())
                .arg(full.height());
        shown = inP;
        at = p;
    }
    return {};
}

// The visible part of w in root's coordinates (what scroll areas leave of it).
inline QRect shownRect(const QWidget* w, const QWidget* root)
{
    QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
        r = r.intersected(QRect(p->mapTo(root, QPoint(0, 0)), p->size()));
    return r;
}

struct Options {
    // Texts, or the object names of labels, that a screen may shorten with "…" (a long name
    // that is cut where it does not fit).
    QStringList mayElide;
};

inline QStringList faults(QWidget* root, const Options& options = {})
{
    QStringList out;
    std::vector<QWidget*> leaves;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible() || !isLeaf(w) || w->window() != root->window())
            continue;
        // Only what lies inside root's own (visible) subtree.
        bool shown = true;
        for (QWidget* p = w; p && p != root; p = p->parentWidget())
            if (!p->isVisible())
                shown = false;
        if (!shown)
            continue;
        if (const QString why = clipped(w, root); !why.isEmpty()) {
            out << nameOf(w) + QStringLiteral(" ") + why;
            continue;
        }
        if (const QString why = textCut(w); !why.isEmpty())
            out << nameOf(w) + QStringLiteral(": text cut, ") + why;
        const QString text = textOf(w);
        if (text.contains(QChar(0x2026)) && !options.mayElide.contains(text) && !options.mayElide.contains(w->objectName()))
            out << nameOf(w) + QStringLiteral(": text shortened with an ellipsis");
        leaves.push_back(w);
    }
    for (size_t i = 0; i < leaves.size(); ++i)
        for (size_t j = i + 1; j < leaves.size(); ++j) {
            QWidget* a = leaves[i];
            QWidget* b = leaves[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            const QRect both = shownRect(a, root).intersected(shownRect(b, root));
            if (both.width() > 2 && both.height() > 2)
                out << QStringLiteral("%1 overlaps %2 (%3x%4)").arg(nameOf(a), nameOf(b)).arg(both.width()).arg(both.height());
        }
    return out;
}

} // namespace screen_faults
