/*
 * Stacks a PageHeader above a stretching row inside the given page and returns that row, still
 * empty, for the caller to fill; the page must not have a layout yet.
 */
#include "components/shared/headers/header_page_row.h"
#include "components/shared/headers/page_header.h"
#include <QHBoxLayout>
#include <QVBoxLayout>

QHBoxLayout* headerPageRow(QWidget* page, const QMargins& margins, int spacing)
{
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new PageHeader(HeaderSources::current(), page));
    auto* row = new QHBoxLayout();
    row->setContentsMargins(margins);
    row->setSpacing(spacing);
    col->addLayout(row, 1);
    return row;
}
