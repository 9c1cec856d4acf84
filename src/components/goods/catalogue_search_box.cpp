/*
 * Lays out an icon, a text field and a clear button in one rounded bar and passes input on through
 * two callbacks. It keeps no search state beyond the field's text; what a search does is up to the
 * owner.
 */
#include "components/goods/catalogue_search_box.h"
#include "common/screen_scale.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CatalogueSearchBox::CatalogueSearchBox(std::function<void(const QString&)> onSearch, std::function<void()> onClear, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("searchBox"));
    // A plain QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#searchBox { background: #F5F5F5; border-radius: %1px; }").arg(Scale::wi(8)));
    setFixedHeight(Scale::hi(70));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Scale::wi(14), 0, Scale::wi(10), 0);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("searchIcon"));
    icon->setPixmap(Utils::cashFontIcon(0xE6D3, QColor(0xFF999999), Scale::w(30)));
    row->addWidget(icon);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("search"));
    m_field->setPlaceholderText(QStringLiteral("条码/助记码"));
    m_field->setFrame(false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; font-size: %1px; }").arg(int(Scale::sp(26))));
    // textEdited reports the user's typing only; text set or cleared in code stays silent.
    connect(m_field, &QLineEdit::textEdited, this, [onSearch](const QString& t) { onSearch(t); });
    // Enter sends the text again even if it has not changed, so a search can be repeated.
    connect(m_field, &QLineEdit::returnPressed, this, [this, onSearch] { onSearch(m_field->text()); });
    row->addWidget(m_field, 1);
    m_clear = new QPushButton(this);
    m_clear->setObjectName(QStringLiteral("clearSearch"));
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setIcon(QIcon(Utils::cashFontIcon(0xE6D8, QColor(0xFF999999), Scale::w(28))));
    m_clear->setIconSize(QSize(Scale::wi(28), Scale::wi(28)));
    m_clear->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    connect(m_clear, &QPushButton::clicked, this, [this, onClear] {
        // Clearing in code triggers no onSearch, so the owner hears of it once, through onClear,
        // with the field already empty.
        m_field->clear();
        onClear();
    });
    row->addWidget(m_clear);
}
