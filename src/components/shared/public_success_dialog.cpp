/*
 * Stacks a title, a drawn success mark, an optional block from the caller and a confirm button in
 * one box, top to bottom. Clicking the button finishes the dialog through DialogHost, which
 * resumes the coroutine that showed it. That coroutine drops the answer, so its caller learns that
 * the notice has ended but not how.
 */
#include "components/shared/public_success_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_host.h"
#include <QLabel>
#include <QPushButton>
#include <QSvgRenderer>
#include <QPainter>
#include <QVBoxLayout>

PublicSuccessDialog::PublicSuccessDialog(const QString& title, QWidget* content, QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, Scale::wi(30), 0, Scale::wi(120));
    auto* box = new DialogBox(Scale::w(600), Scale::h(800), Scale::w(8), Qt::white, this);
    outer->addWidget(box);
    const ThemeData theme = MyThemeData::lightThemeData();
    box->body()->addSpacing(Scale::wi(100));
    auto* t = new QLabel(title, box);
    t->setObjectName(QStringLiteral("title"));
    t->setAlignment(Qt::AlignCenter);
    t->setFont(MyThemeData::font(Scale::w(32), 500));
    t->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.primary)));
    box->body()->addWidget(t);
    box->body()->addSpacing(Scale::wi(30));
    auto* pic = new QLabel(box);
    const int s = Scale::wi(80);
    QPixmap pm(s, s);
    // A new pixmap holds undefined pixels, so it is cleared before the picture is drawn with
    // transparency.
    pm.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is copied into the label; a pixmap
        // should not be used elsewhere while it is being painted on.
        QPainter p(&pm);
        QSvgRenderer(QStringLiteral(":/images/success.svg")).render(&p, QRectF(0, 0, s, s));
    }
    pic->setPixmap(pm);
    pic->setAlignment(Qt::AlignCenter);
    box->body()->addWidget(pic);
    box->body()->addSpacing(Scale::wi(60));
    // The summary may be null, and then the space is simply left out. Otherwise the box becomes
    // its parent and deletes it along with the dialog, so the caller must not keep using it
    // afterwards.
    if (content) {
        content->setParent(box);
        box->body()->addWidget(content, 0, Qt::AlignHCenter);
    }
    // The stretch takes up the spare height and pushes the button down to the lower edge.
    box->body()->addStretch(1);
    m_confirm = new QPushButton(QStringLiteral("确认"), box);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    m_confirm->setFixedHeight(Scale::wi(78));
    m_confirm->setFont(MyThemeData::font(Scale::w(28), 400, QStringLiteral("AimamaPuHuiTi")));
    // The same Scale::w(8) is given to the box above; change both together, so that the button's
    // lower corners go on matching it.
    const double r = Scale::w(8);
    // The size in the button's own sheet: the application's sheet sizes every button's text.
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 0;"
                                            " border-bottom-left-radius: %2px; border-bottom-right-radius: %2px; font-size: %3px; }")
                                 .arg(cssColor(theme.primary))
                                 .arg(r, 0, 'f', 1)
                                 .arg(m_confirm->font().pixelSize()));
    box->body()->addWidget(m_confirm);
    connect(m_confirm, &QPushButton::clicked, this, [this] { DialogHost::finish(this, true); });
}

QCoro::Task<void> publicSuccessDialog(QWidget* context, const QString& title, QWidget* content)
{
    // The type here must stay bool, because the confirm button finishes with true.
    auto shown = DialogHost::show<bool>(context, new PublicSuccessDialog(title, content));
    co_await std::move(shown);
}
