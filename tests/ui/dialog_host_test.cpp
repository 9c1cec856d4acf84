/*
 * Opens dialogs over a plain window and checks what the waiting opener gets back: the value handed
 * to DialogHost::finish, or std::nullopt when Escape closes the dialog.
 */
#include "components/shared/dialog_host.h"
#include "support/test_env.h"
#include "ui/tap.h"
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

using DialogHostTest = TestEnv;

TEST_F(DialogHostTest, TheOpenerResumesWithTheResultOrNothing)
{
    QWidget window;
    window.resize(800, 600);
    window.show();

    auto* content = new QPushButton("确认");
    QObject::connect(content, &QPushButton::clicked, [content] { DialogHost::finish(content, QStringLiteral("yes")); });
    auto answer = DialogHost::show<QString>(&window, content);
    EXPECT_EQ(DialogHost::openDialogs().size(), 1);
    tap(content);
    EXPECT_EQ(runTask(answer), std::optional<QString>("yes"));

    auto cancelled = DialogHost::show<QString>(&window, new QWidget());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(DialogHost::openDialogs().last(), &esc);
    EXPECT_EQ(runTask(cancelled), std::nullopt);
    // Work still pending after the close is run first, so that the list is checked in its final
    // state.
    clock().settle();
    EXPECT_TRUE(DialogHost::openDialogs().isEmpty());
}
