/*
 * Shows a shortened copy of a text while keeping the whole in m_full, so each fit starts from the
 * full text.
 */
#include "components/shared/elided_label.h"
#include "common/text_bound.h"

ElidedLabel::ElidedLabel(QString full, QWidget* parent) : QLabel(parent), m_full(std::move(full))
{
    setTextFormat(Qt::PlainText);
    setText(m_full);
}

void ElidedLabel::setFullText(const QString& full)
{
    m_full = full;
    fit();
}

void ElidedLabel::resizeEvent(QResizeEvent* e)
{
    QLabel::resizeEvent(e);
    fit();
}

void ElidedLabel::fit()
{
    const int room = contentsRect().width();
    // Without any width yet, the text stays whole.
    setText(room > 0 ? fontMetrics().elidedText(TextBound::shown(m_full), Qt::ElideRight, room) : m_full);
}
