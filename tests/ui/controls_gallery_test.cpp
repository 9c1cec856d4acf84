/*
 * Renders the shared controls and dialogs in a 1920 by 1080 window and saves pictures of them for
 * a person to look at. The fixture prepares the style sheet, the screen scale, the stored settings
 * and the main controller before a test builds its widgets. One test lays the controls out in a
 * single grid; the others open the dialogs one after another, each closed before the next opens,
 * because the code takes the last open dialog as the one it is working on. Assertions are few: the
 * gallery picture exists, a cancelled dialog gives no answer, and the buttons keep their text
 * sizes.
 */
#include "clippers/coupon_clipper.h"
#include "common/my_theme_data.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/shared/toggles/animated_toggle.h"
#include "components/shared/toggles/check_select_box.h"
#include "components/shared/progress/busy_ring.h"
#include "components/shared/data_null.h"
#include "components/shared/date_picker/date_picker.h"
#include "components/shared/dialog_host.h"
#include "components/shared/headers/page_header.h"
#include "components/shared/headers/page_sub_header.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/keypad/number_add_sub_group_widget.h"
#include "components/shared/keypad/number_keyboard_dialog.h"
#include "components/shared/toggles/kv_checkbox.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/message_popup_menu.h"
#include "components/shared/message_popup_menu_controller.h"
#include "components/shared/number_pagination/number_pagination.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/shared/public_success_dialog.h"
#include "components/shared/public_text_field.h"
#include "components/shared/rulers/ruler_widget.h"
#include "components/shared/table_input_box.h"
#include "components/shared/triangle_painter.h"
#include "components/startup/network_disconnect_dialog.h"
#include "components/startup/network_info_dialog.h"
#include "controller/cashier/main_controller.h"
#include "page/sign_in/reset_terminal_dialog.h"
#include "support/test_env.h"
#include "ui/screenshot.h"
#include "utils/preference_utils.h"
#include "utils/utils.h"
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// A coupon tile clipped to the coupon outline, with a corner mark.
class CouponSample : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // One painter carries its state from step to step, so the order counts: the clip comes before
    // the fill, and the shift of the origin comes after the text, which is placed in the tile's
    // own coordinates.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Set before anything is drawn, so the fill, the text and the corner mark are all cut to
        // the same outline.
        p.setClipPath(CouponClipper(40, 26).getClip(size()));
        p.fillRect(rect(), QColor(0xFFFFB74D));
        p.setPen(Qt::white);
        p.setFont(MyThemeData::font(28, 700));
        p.drawText(rect().adjusted(20, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("¥10 满100可用"));
        // Moves the origin to the tile's top right corner square of 50 pixels. The triangle and
        // the tick both count from there: in a tile 360 wide the square starts at 310, and the
        // tick drawn at 26 lands at 336.
        p.translate(width() - 50, 0);
        TrianglePainter(QColor(0xFF187EAD)).paint(p, QSizeF(50, 50));
        p.drawPixmap(26, 2, Utils::cashFontIcon(KvGlyph::check, Qt::white, 22));
    }
};

// A plain dark background for the headers. It paints its own fill, so it needs neither a palette
// nor a style sheet, and its layout places the header on top of it.
class DarkBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0xFF1F4E6B)); }
};

// Common ground for the pictures: the light theme, a fixed screen size and known shop and cashier
// data, so that the saved images do not depend on what ran before.
class ControlsGalleryTest : public TestEnv {
protected:
    // The base class is set up first, since the rest builds on its environment. The scale is fixed
    // before a test creates widgets, because sizes such as Scale::wi(28) are worked out from it.
    void SetUp() override
    {
        TestEnv::SetUp();
        MyThemeData::installFontSubstitutes();
        qApp->setStyleSheet(MyThemeData::lightThemeData().styleSheet());
        ScreenScale::current().setScreenSize(QSizeF(1920, 1080));
        auto& prefs = PreferenceUtils::instance();
        // The settings are stored before the controller is registered, so they are in place
        // whenever the controller or a header comes to read them.
        prefs.saveMap(PreferencesKey::cashConfig, Json::parse(R"({"decimalsDigits":2})"));
        prefs.saveMap(PreferencesKey::storeInfo, Json::parse(R"({"shopName":"星光便利店"})"));
        prefs.saveMap(PreferencesKey::cashierInfo, Json::parse(R"({"employeeSnap":{"name":"李娜"}})"));
        Registry::instance().put(std::make_shared<MainController>());
    }
};
} // namespace

// Builds the page from the top down: two header bars, then a grid that takes the remaining height.
// The callbacks are empty because nobody operates the controls here; states worth seeing, such as
// an error or a later page, are set in code.
TEST_F(ControlsGalleryTest, EveryControlOnOneScreen)
{
    QWidget window;
    window.resize(1920, 1080);
    // A top-level widget paints its palette's window colour only where nothing covers it, which is
    // the grey seen between the controls.
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, QColor(0xFFF2F2F2));
    window.setPalette(pal);
    window.setAutoFillBackground(true);
    auto* col = new QVBoxLayout(&window);
    col->setContentsMargins(0, 0, 0, 10);
    auto* bar1 = new DarkBar(&window);
    (new QVBoxLayout(bar1))->addWidget(new PageHeader(HeaderSources::current(), bar1));
    // Replaces the layout's default margins, so the header reaches the bar's edges and leaves 10
    // pixels below.
    bar1->layout()->setContentsMargins(0, 0, 0, 10);
    col->addWidget(bar1);
    auto* bar2 = new DarkBar(&window);
    Observable<int> pending{3};
    Observable<bool> connected{true};
    // A copy of the current sources with two of its pointers turned to the local values, so the
    // second bar shows 3 pending and a live connection while the first bar keeps the ordinary
    // sources.
    HeaderSources live = HeaderSources::current();
    live.pendingCount = &pending;
    live.connected = &connected;
    (new QVBoxLayout(bar2))->addWidget(new PageSubHeader(MainController::find(), QStringLiteral("设备管理"), live, bar2));
    bar2->layout()->setContentsMargins(0, 0, 0, 10);
    col->addWidget(bar2);

    auto* grid = new QGridLayout();
    grid->setContentsMargins(20, 20, 20, 0);
    grid->setSpacing(20);
    // The stretch factor hands the grid all the height the two bars leave over.
    col->addLayout(grid, 1);

    // column 0: keypad and stepper
    auto* pad = new NumKeyboard([](const QString&) {}, 380, QStringLiteral("清除"), QStringLiteral("确认"));
    pad->setFixedWidth(560);
    pad->setStyleSheet(QStringLiteral("background: white;"));
    // Spans rows 0 and 1, which leaves row 2 for the stepper and rows 3 and 4 for the two
    // paginations. The other columns count on the same five rows.
    grid->addWidget(pad, 0, 0, 2, 1);
    auto* stepper = new NumberAddSubGroupWidget([](double) {}, 12.5);
    stepper->setFixedSize(260, 56);
    grid->addWidget(stepper, 2, 0, Qt::AlignLeft);
    auto* pager = new NumberPagination([](int) {}, 12, 4, 4, 4, QColor(0xFFE6EAEE), 22, NumberPagination::standardIcons(22));
    // Page 7 of 12 brings up the second block of five, 6 to 10, so the picture shows a pagination
    // with pages on both sides. The one in the row below has 0 pages and shows its empty state.
    pager->changePage(7);
    grid->addWidget(pager, 3, 0);
    grid->addWidget(new NumberPagination([](int) {}, 0, 4, 4, 4, QColor(0xFFE6EAEE), 22, NumberPagination::standardIcons(22)), 4, 0);

    // column 1: fields and choices
    auto* fields = new QVBoxLayout();
    PublicTextFieldOptions req;
    req.request = true;
    fields->addWidget(new PublicTextField(QStringLiteral("授权人"), QStringLiteral("请输入授权人编号"), req));
    PublicTextFieldOptions err;
    // The error look is asked for through the options and does not come from checking the text;
    // the "123" set below only gives the field something to show.
    err.error = true;
    auto* pwd = new PublicTextField(QStringLiteral("密码"), QStringLiteral("请输入密码"), err);
    pwd->setText(QStringLiteral("123"));
    fields->addWidget(pwd);
    auto* table = new TableInputBox(new QLineEdit(QStringLiteral("12.50")), QStringLiteral("售价"), QStringLiteral("元"), true);
    fields->addWidget(table);
    fields->addWidget(new TableInputBox(new QLineEdit(QStringLiteral("可乐")), QStringLiteral("商品名称")));
    auto* toggles = new QHBoxLayout();
    // The two toggles differ in starting side and in shape, so one picture holds both positions
    // and both looks.
    toggles->addWidget(new AnimatedToggle({QStringLiteral("开启"), QStringLiteral("关闭")}, [](int) {}, 200, 50, 22, QColor(0xFFE0E0E0), QColor(0xFF187EAD), true, Qt::white));
    toggles->addWidget(new AnimatedToggle({QStringLiteral("自动接单"), QStringLiteral("手动接单")}, [](int) {}, 300, 50, 22, QColor(0xFFE0E0E0), QColor(0xFF187EAD), false, Qt::white, AnimatedToggleShape::square));
    auto* checkIcon = new QLabel();
    checkIcon->setPixmap(Utils::cashFontIcon(KvGlyph::check, Qt::white, 22));
    toggles->addWidget(new KvCheckbox(30, true, [](bool) {}, QColor(0xFF9E9E9E), checkIcon));
    toggles->addWidget(new KvCheckbox(30, false, [](bool) {}, QColor(0xFF9E9E9E)));
    toggles->addStretch(1);
    fields->addLayout(toggles);
    auto* boxes = new QHBoxLayout();
    boxes->addWidget(new CheckSelectBox(QStringLiteral("收银台"), std::nullopt, 60, true));
    boxes->addWidget(new CheckSelectBox(QStringLiteral("小程序"), std::nullopt, 60, false));
    boxes->addWidget(new CheckSelectBox(QStringLiteral("堂食"), QStringLiteral("店内就餐"), 80, false));
    fields->addLayout(boxes);
    auto* coupon = new CouponSample();
    coupon->setFixedSize(360, 120);
    fields->addWidget(coupon);
    auto* menuAnchor = new QLabel(QStringLiteral("  工具 ▾  "));
    menuAnchor->setStyleSheet(QStringLiteral("background: white; border: 1px solid #ccc; font-size: 22px; padding: 6px;"));
    // Nothing opens the menu here, so only its anchor is in the picture.
    fields->addWidget(new MessagePopupMenu(menuAnchor, [](MessagePopupMenuController*) { return new QLabel(QStringLiteral("菜单")); }, 4), 0, Qt::AlignLeft);
    fields->addStretch(1);
    // Spans all five rows, so the tall stack of fields does not stretch single rows of the columns
    // beside it.
    grid->addLayout(fields, 0, 1, 5, 1);

    // column 2: date picker, ruler, empty view
    auto* picker = new DatePicker([](const QString&) {});
    picker->setFixedSize(560, 500);
    picker->setStyleSheet(QStringLiteral("background: white;"));
    grid->addWidget(picker, 0, 2, 2, 1);
    auto* ruler = new RulerWidget(Qt::white);
    ruler->setFixedWidth(560);
    grid->addWidget(ruler, 2, 2);
    auto* vr = new RulerWidget(Qt::white, Qt::Vertical);
    vr->setFixedHeight(300);
    // Column 3 is shared: the busy ring sits in row 2 and the upright ruler below it in rows 3 and
    // 4, beside the empty view.
    grid->addWidget(vr, 3, 3, 2, 1);
    grid->addWidget(new DataNull(), 3, 2, 2, 1);
    grid->addWidget(new BusyRing(72), 2, 3, Qt::AlignCenter);

    window.show();
    const QString path = saveScreenshot(&window, QStringLiteral("controls_gallery"));
    EXPECT_TRUE(QFile::exists(path));
}

// Each dialog goes through the same steps: open, take the picture, close through DialogHost, then
// let its task run out. Opening the next one earlier would leave two on the window, and last()
// would mean another dialog.
TEST_F(ControlsGalleryTest, TheSharedDialogs)
{
    QWidget window;
    window.resize(1920, 1080);
    window.show();
    auto confirm = publicConfirmDialog(&window, QStringLiteral("是否交班后退出"), {QStringLiteral("系统提示"), QStringLiteral("前往交班"), QStringLiteral("直接退出")});
    saveScreenshot(&window, QStringLiteral("dialog_confirm"));
    DialogHost::cancel(DialogHost::openDialogs().last()->content());
    // A cancelled dialog answers with no value, which differs from false, the answer of its cancel
    // button.
    EXPECT_EQ(runTask(confirm), std::nullopt);

    auto summary = new QLabel(QStringLiteral("实收金额：¥128.00"));
    summary->setStyleSheet(QStringLiteral("font-size: 28px;"));
    auto success = publicSuccessDialog(&window, QStringLiteral("结算成功"), summary);
    saveScreenshot(&window, QStringLiteral("dialog_success"));
    DialogHost::finish(DialogHost::openDialogs().last()->content(), true);
    runTask(success);

    // Starts disconnected, so the picture shows the offline state of the dialog.
    Observable<bool> connected{false};
    auto info = networkInfoDialog(&window, &connected, QStringLiteral("192.168.1.20"));
    saveScreenshot(&window, QStringLiteral("dialog_network_info"));
    DialogHost::finish(DialogHost::openDialogs().last()->content(), true);
    runTask(info);

    networkDisconnectDialog(&window, [](bool) {});
    saveScreenshot(&window, QStringLiteral("dialog_network_disconnect"));
    DialogHost::finish(DialogHost::openDialogs().last()->content(), true);
    // No task is kept from this call, so settling the clock takes the place of runTask before the
    // next dialog opens.
    clock().settle();

    auto number = numberKeyboardDialog(&window, QStringLiteral("数量"), 12.5);
    saveScreenshot(&window, QStringLiteral("dialog_number"));
    DialogHost::cancel(DialogHost::openDialogs().last()->content());
    // The 12.5 passed in is only what the dialog starts with; cancelling gives no value, not that
    // default.
    EXPECT_EQ(runTask(number), std::nullopt);
}

// Under the application's style sheet, which sizes every button's text, the shared dialogs' and
// the date picker's buttons keep the sizes they are drawn at.
TEST_F(ControlsGalleryTest, DialogButtonsKeepTheirTextSizeUnderTheApplicationsSheet)
{
    QWidget window;
    window.resize(1920, 1080);
    window.show();
    // Polishing applies the style sheet to the font; read earlier, a button could still report the
    // font it was built with. pixelSize() is -1 for a font sized in points, so such a button would
    // fail the comparison too.
    const auto drawn = [](QPushButton* b) {
        b->ensurePolished();
        return b->font().pixelSize();
    };
    // Looked up anew at each call, so it gives the dialog just opened. It needs at least one open
    // dialog.
    const auto top = [] { return DialogHost::openDialogs().last()->content(); };
    // The sizes are collected under names and compared once at the end, so a failure shows the
    // whole list and not just the first wrong button.
    QStringList sizes;
    const auto note = [&](const char* what, QPushButton* b) { sizes << QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(drawn(b)); };

    auto confirm = publicConfirmDialog(&window, QStringLiteral("确认删除吗？"));
    // The checked cast gives null for a dialog of another type, and the assertion then ends the
    // test before the pointer is used.
    auto* c = qobject_cast<PublicConfirmDialog*>(top());
    ASSERT_NE(c, nullptr);
    note("confirm.cancel", c->cancelButton());
    note("confirm.confirm", c->confirmButton());
    DialogHost::cancel(c);
    runTask(confirm);

    auto success = publicSuccessDialog(&window, QStringLiteral("结算成功"), new QLabel(QStringLiteral("实收金额：¥12.00")));
    auto* s = qobject_cast<PublicSuccessDialog*>(top());
    ASSERT_NE(s, nullptr);
    note("success.confirm", s->confirmButton());
    DialogHost::cancel(s);
    runTask(success);

    networkDisconnectDialog(&window, [](bool) {});
    auto* d = qobject_cast<NetworkDisconnectDialog*>(top());
    ASSERT_NE(d, nullptr);
    note("disconnect.confirm", d->confirmButton());
    saveScreenshot(&window, QStringLiteral("dialog_network_disconnect_button"));
    DialogHost::finish(d, true);
    clock().settle();

    auto reset = resetTerminalDialog(&window, {});
    auto* r = qobject_cast<ResetTerminalDialog*>(top());
    ASSERT_NE(r, nullptr);
    note("reset.cancel", r->cancelButton());
    note("reset.confirm", r->confirmButton());
    saveScreenshot(&window, QStringLiteral("dialog_reset_terminal"));
    DialogHost::cancel(r);
    runTask(reset);

    // The picker is a plain child of the window, not a dialog, so it has to be placed and shown
    // here and needs no closing.
    auto* picker = new DatePicker([](const QString&) {}, &window);
    picker->setGeometry(0, 0, Scale::wi(600), Scale::wi(600));
    picker->show();
    note("date.cancel", picker->cancelButton());
    note("date.confirm", picker->confirmButton());

    // The expected sizes go through the same scaling as the layout, so the test holds for another
    // screen size. The reset dialog's buttons are the ones drawn at 32; the others are at 28.
    const int t28 = Scale::wi(28), t32 = Scale::wi(32);
    EXPECT_EQ(sizes, (QStringList{QStringLiteral("confirm.cancel %1").arg(t28), QStringLiteral("confirm.confirm %1").arg(t28),
                                  QStringLiteral("success.confirm %1").arg(t28), QStringLiteral("disconnect.confirm %1").arg(t28),
                                  QStringLiteral("reset.cancel %1").arg(t32), QStringLiteral("reset.confirm %1").arg(t32),
                                  QStringLiteral("date.cancel %1").arg(t28), QStringLiteral("date.confirm %1").arg(t28)}));
}
