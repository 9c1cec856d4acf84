// The real till program locked from the drawer, killed (SIGKILL) and started again, as a cashier
// (or anyone at the desk) would start it: it opens locked, and only the signed-in clerk's
// password opens it, after the wait that five wrong guesses earned, counted over the kill. The
// lock dialog is pressed in this process through the tap helper first; the child runs on the
// toolkit's VNC screen and is pressed at the points of the same screens built here.
#include "components/cashier/lock_screen_dialog.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/keypad/num_keyboard.h"
#include "platform_service/app_paths.h"
#include "ui/till_on_screen_env.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <map>

namespace {
class LockRestartTest : public TillOnScreenEnv {
protected:
    // The screen lock's guesses as the child keeps them: failures in a row, and the end of the wait.
    static std::pair<int, qint64> guesses()
    {
        QFile f(QDir(AppPaths::dataDir()).filePath(QStringLiteral("attempt_limits.json")));
        if (!f.open(QIODevice::ReadOnly))
            return {0, 0};
        const Json lock = parseJson(QString::fromUtf8(f.readAll())).value_or(Json::object()).value("screenLock", Json::object());
        return {lock.value("failures", 0), lock.value("until", qint64(0))};
    }
};
} // namespace

TEST_F(LockRestartTest, ATillKilledWhileLockedStartsLockedUntilTheClerksPassword)
{
    // In this process: the cashier screen, locked from the drawer; a wrong password says so and
    // opens nothing, the clerk's opens it. The points and pictures of each screen are kept.
    MainController* c = signInAndOpen(0);
    ASSERT_NE(c, nullptr);
    MainPage* main = mainPage();
    QToolButton* icon = headerButton("dataDownload");
    ASSERT_NE(icon, nullptr);
    const QList<QPoint> mainAt{onWindow(icon, icon->rect().center()), onWindow(icon, QPoint(1, 1))};
    const QImage mainScreen = windowPicture();
    QWidget* more = main->sideBar()->entry(QStringLiteral("more"));
    const QPoint moreAt = onWindow(more, more->rect().center());
    ASSERT_TRUE(waitFor([main] { return !main->drawer()->isVisible(); }));
    ASSERT_TRUE(tap(more));
    ASSERT_TRUE(waitFor([main] { return main->drawer()->isFullyOpen(); }));
    QWidget* tile = main->drawer()->tile(QStringLiteral("lockScreen"));
    ASSERT_NE(tile, nullptr);
    const QList<QPoint> drawerAt{onWindow(tile, QPoint(2, 2)), onWindow(tile, QPoint(tile->width() - 3, tile->height() - 3))};
    const QPoint lockTileAt = onWindow(tile, tile->rect().center());
    const QImage drawerScreen = windowPicture();
    ASSERT_TRUE(differ(drawerScreen, mainScreen, drawerAt));
    ASSERT_TRUE(tap(tile));
    auto* lock = waitDialog<LockScreenDialog>();
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(waitFor([lock] { return lock->input()->hasFocus(); }));
    EXPECT_TRUE(c->isLock());
    picture(QStringLiteral("lock_restart_locked"));
    std::map<QString, QPushButton*> keys;
    std::map<QString, QPoint> keyAt;
    for (const char* k : {"1", "2", "3", "4", "5", "6", "9", "clear", "enter"}) {
        QPushButton* b = lock->keyboard()->keyButton(QString::fromLatin1(k));
        ASSERT_NE(b, nullptr) << k;
        keys[QString::fromLatin1(k)] = b;
        keyAt[QString::fromLatin1(k)] = onWindow(b, b->rect().center());
    }
    // Locked: the dialog's title band, its field and its keypad's corner.
    auto* title = lock->findChild<DialogHeaderBar*>();
    ASSERT_NE(title, nullptr);
    QPushButton* clear = keys.at(QStringLiteral("clear"));
    const QList<QPoint> lockAt{onWindow(title, QPoint(6, 6)), onWindow(lock->input(), QPoint(lock->input()->width() - 6, 6)),
                               onWindow(clear, QPoint(3, 3))};
    const QImage lockScreen = windowPicture();
    ASSERT_TRUE(differ(lockScreen, mainScreen, lockAt));
    ASSERT_TRUE(differ(lockScreen, mainScreen, mainAt)) << "the cashier screen is shaded under the lock";
    auto press = [&](const QString& digits) {
        for (QChar d : digits)
            if (!tap(keys.at(QString(d))))
                return false;
        return tap(keys.at(QStringLiteral("enter")));
    };
    ASSERT_TRUE(press(QStringLiteral("9")));
    EXPECT_TRUE(lastToasts().contains(QStringLiteral("info: 密码错误"))) << lastToasts().toStdString();
    EXPECT_EQ(waitDialog<LockScreenDialog>(), lock);
    picture(QStringLiteral("lock_restart_wrong_password"));
    ASSERT_TRUE(tap(clear));
    ASSERT_TRUE(press(QStringLiteral("123456")));
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); })) << lastToasts().toStdString();
    EXPECT_FALSE(c->isLock());
    picture(QStringLiteral("lock_restart_opened"));
    stepAside();
    if (HasFatalFailure())
        return;

    // The first run opens unlocked (the lock was opened); it is locked from the drawer, four
    // wrong passwords are tried, and it is killed while locked.
    VncScreen screen;
    QProcess* first = startOnScreen(screen);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(till().waitFor([&] { return till().connected() && screen.shows(mainAt, mainScreen); }, 60000)) << till().output().toStdString();
    screen.picture().save(screenshotPath(QStringLiteral("lock_restart_child_main")));
    ASSERT_TRUE(screen.tapAt(moreAt));
    ASSERT_TRUE(till().waitFor([&] { return screen.shows(drawerAt, drawerScreen); }, 10000)) << "the child's drawer did not open";
    ASSERT_TRUE(screen.tapAt(lockTileAt));
    ASSERT_TRUE(till().waitFor([&] { return screen.shows(lockAt, lockScreen); }, 10000)) << "the child did not lock";
    screen.picture().save(screenshotPath(QStringLiteral("lock_restart_child_locked")));
    ASSERT_TRUE(screen.tapAt(keyAt.at(QStringLiteral("9"))));
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(screen.tapAt(keyAt.at(QStringLiteral("enter"))));
        ASSERT_TRUE(till().waitFor([i] { return guesses().first == i; }, 10000)) << i;
    }
    TillChildren::kill(*first);
    ASSERT_EQ(first->exitStatus(), QProcess::CrashExit);

    // The next start opens locked, before the cashier screen can be used.
    VncScreen again;
    QProcess* second = startOnScreen(again);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(till().waitFor([&] { return again.shows(lockAt, lockScreen); }, 60000))
        << "the restarted till is not locked\n" << till().output().toStdString();
    again.picture().save(screenshotPath(QStringLiteral("lock_restart_child_started_locked")));
    // The fifth wrong password, counted on from before the kill, starts the wait: during it even
    // the clerk's password opens nothing.
    ASSERT_TRUE(again.tapAt(keyAt.at(QStringLiteral("9"))));
    ASSERT_TRUE(again.tapAt(keyAt.at(QStringLiteral("enter"))));
    ASSERT_TRUE(till().waitFor([] { return guesses().first == 5 && guesses().second > 0; }, 10000)) << guesses().first;
    const qint64 waitEnds = guesses().second;
    ASSERT_TRUE(again.tapAt(keyAt.at(QStringLiteral("clear"))));
    for (const char* d : {"1", "2", "3", "4", "5", "6"})
        ASSERT_TRUE(again.tapAt(keyAt.at(QString::fromLatin1(d))));
    ASSERT_TRUE(again.tapAt(keyAt.at(QStringLiteral("enter"))));
    ASSERT_TRUE(till().waitFor([waitEnds] { return QDateTime::currentMSecsSinceEpoch() > waitEnds + 500; }, 45000));
    EXPECT_TRUE(again.shows(lockAt, lockScreen)) << "the clerk's password opened the till during the wait";
    again.picture().save(screenshotPath(QStringLiteral("lock_restart_child_after_the_wait")));
    EXPECT_EQ(setting("screenLocked"), Json(1));
    // Once the wait is over, the clerk's password (still in the field) opens it.
    ASSERT_TRUE(again.tapAt(keyAt.at(QStringLiteral("enter"))));
    ASSERT_TRUE(till().waitFor([&] { return again.shows(mainAt, mainScreen); }, 10000)) << till().output().toStdString();
    again.picture().save(screenshotPath(QStringLiteral("lock_restart_child_opened")));
    EXPECT_EQ(guesses().first, 0);
    EXPECT_EQ(setting("screenLocked"), Json());
    EXPECT_EQ(second->state(), QProcess::Running) << till().output().toStdString();
}
