/*
 * Asks whether to reset the terminal and turns the answer into a bool the caller can await. The
 * coroutine at the end hands the dialog to the dialog host, and the buttons end that wait through
 * DialogHost::finish: cancel with false, confirm with true once the caller's check has passed. A
 * refused check leaves the dialog open for another try. The wiping itself is left to the caller,
 * who acts on the result.
 */
#include "page/sign_in/reset_terminal_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_host.h"
#include "utils/async_utils.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ResetTerminalDialog::ResetTerminalDialog(std::function<QCoro::Task<bool>()> onConfirm, QWidget* parent) : QWidget(parent), m_onConfirm(std::move(onConfirm))
{
    const ThemeData theme = MyThemeData::lightThemeData();
    setFixedWidth(Scale::wi(1500));
    auto* col = new QVBoxLayout(this);
    const int pad = Scale::wi(30);
    col->setContentsMargins(pad, pad, pad, pad);
    col->setSpacing(Scale::wi(16));
    auto text = [&](const QString& t, const char* name) {
        auto* l = new QLabel(t, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        l->setFont(theme.textFont(TextRole::titleMedium));
        col->addWidget(l);
    };
    text(QStringLiteral("提示"), "title");
    auto* line = new QFrame(this);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
    col->addWidget(line);
    text(QStringLiteral("重置终端将会清理当前终端缓存的所有数据。"), "text1");
    text(QStringLiteral("通常仅当需要更换当前终端的店铺和终端号，以及不再使用当前终端时，才需要使用此功能。"), "text2");
    // The layout already puts its own spacing of 16 before the row, so only the rest is added: 30
    // - 16 = 14 before scaling.
    col->addSpacing(Scale::wi(30) - col->spacing());
    auto* row = new QHBoxLayout();
    row->setSpacing(Scale::wi(30));
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setFixedHeight(Scale::wi(70));
    m_cancel->setFont(MyThemeData::font(Scale::w(32)));
    // The size in the buttons' own sheets: the application's sheet sizes every button's text.
    const int size = m_cancel->font().pixelSize();
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #333333; border: 1px solid black; border-radius: 4px; font-size: %1px; }").arg(size));
    m_confirm = new QPushButton(QStringLiteral("确认"), this);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    m_confirm->setFixedHeight(Scale::wi(70));
    m_confirm->setFont(MyThemeData::font(Scale::w(32)));
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 4px; font-size: %3px; }")
                                 .arg(cssColor(theme.primary), cssColor(theme.surface))
                                 .arg(size));
    row->addWidget(m_cancel, 1);
    row->addWidget(m_confirm, 1);
    col->addLayout(row);
    connect(m_cancel, &QPushButton::clicked, this, [this] { DialogHost::finish(this, false); });
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        // The check may wait on something; a second tap meanwhile would start it again beside the
        // first.
        if (m_busy)
            return;
        m_busy = true;
        QPointer<ResetTerminalDialog> self(this);
        // Both values go in as parameters, which live in the coroutine's frame; captures would die
        // with the temporary lambda at the first suspension.
        spawn([](QPointer<ResetTerminalDialog> self, std::function<QCoro::Task<bool>()> check) -> QCoro::Task<void> {
            bool pass = true;
            if (check) {
                auto t = check();
                pass = co_await std::move(t);
            }
            // Cancel stays usable during the check, so the dialog may be gone by now and its
            // members must not be touched.
            if (!self)
                co_return;
            // Cleared after a refusal as well, or confirm would stay dead from then on.
            self->m_busy = false;
            if (pass)
                DialogHost::finish(self, true);
        }(self, m_onConfirm), "reset confirmation");
    });
}

void ResetTerminalDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(path, MyThemeData::lightThemeData().surface);
}

QCoro::Task<bool> resetTerminalDialog(QWidget* context, std::function<QCoro::Task<bool>()> onConfirm)
{
    auto shown = DialogHost::show<bool>(context, new ResetTerminalDialog(std::move(onConfirm)));
    const std::optional<bool> r = co_await std::move(shown);
    // A dialog that ends without an answer counts as a cancel.
    co_return r.value_or(false);
}
