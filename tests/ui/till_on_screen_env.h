#pragma once
// Fixture of the tests that run the till program itself as a child on the toolkit's VNC screen
// (TillChildren, VncScreen) after building the same screens in this process, whose points the
// child is pressed at and whose pictures tell the child's screens apart.
#include "platform_service/app_paths.h"
#include "service/sync/sign_in_sync.h"
#include "ui/till_child.h"
#include "ui/till_flow_env.h"
#include "ui/vnc_screen.h"
#include <QFile>
#include <memory>

class TillOnScreenEnv : public TillFlowEnv {
protected:
    void TearDown() override
    {
        m_till.reset();
        TillFlowEnv::TearDown();
    }
    // The children, on this test's data directory and stand-in.
    TillChildren& till()
    {
        if (!m_till)
            m_till = std::make_unique<TillChildren>(dataDir(), backend);
        return *m_till;
    }
    // A point of a widget in the window (the child's screen is the window, full screen).
    static QPoint onWindow(QWidget* w, QPoint p) { return w->mapTo(w->window(), p); }
    QImage windowPicture() const { return app->window()->grab().toImage(); }
    // Two pictures differ at each of those points, so that those points tell one screen from the other.
    static bool differ(const QImage& a, const QImage& b, const QList<QPoint>& at)
    {
        for (QPoint p : at)
            if (VncScreen::alike(a.pixelColor(p), b.pixelColor(p)))
                return false;
        return true;
    }

    // This process's till steps aside for the child on the same data: its screens and its sync.
    void stepAside()
    {
        nav->resetTo(QStringLiteral("/test"));
        SignInSync::end(QStringLiteral("the child takes over"));
        ASSERT_TRUE(waitFor([this] { return !till().connected(); }));
    }
    // Another run of the till on a VNC screen of this window's size, screen connected (null, the
    // test failed, when it did not start or show a screen).
    QProcess* startOnScreen(VncScreen& screen)
    {
        const quint16 port = VncScreen::freePort();
        QProcess& p = till().startOnScreen(port, app->window()->size());
        if (!p.waitForStarted() || !screen.connectTo(port, 30000)) {
            ADD_FAILURE() << "the till showed no screen\n" << till().output().toStdString();
            return nullptr;
        }
        EXPECT_EQ(screen.size(), app->window()->size());
        return &p;
    }
    // A setting of the preferences file as the child left it (a map read from its JSON text).
    static Json setting(const char* key)
    {
        QFile f(AppPaths::preferencesFile());
        if (!f.open(QIODevice::ReadOnly))
            return Json();
        const Json all = parseJson(QString::fromUtf8(f.readAll())).value_or(Json::object());
        const Json v = all.value(key, Json());
        return v.is_string() ? parseJson(toQ(v.get<std::string>())).value_or(v) : v;
    }

private:
    std::unique_ptr<TillChildren> m_till;
};
