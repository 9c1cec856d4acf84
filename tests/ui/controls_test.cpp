/*
 * Checks how the shared controls behave: keypads, dialogs, date picker, pagination, popup menu,
 * toggles, text fields, rulers and the pull-to-refresh list. The fixture registers a keyboard hub
 * over a silent keyboard, so a test feeds key events straight into the hub, or uses taps and
 * direct calls on the control. Dialogs return a task whose answer runTask delivers, and topDialog
 * gives access to the one in front. Animations and closing steps run on the test clock or in real
 * time, so a test settles, advances or waits before it reads the result.
 */
#include "clippers/coupon_clipper.h"
#include "common/registry.h"
#include "components/shared/toggles/animated_toggle.h"
#include "components/shared/toggles/check_select_box.h"
#include "components/shared/data_null.h"
#include "components/shared/date_picker/date_picker.h"
#include "components/shared/date_picker/date_picker_wheel.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/keypad/number_add_sub_group_widget.h"
#include "components/shared/keypad/number_keyboard_dialog.h"
#include "components/shared/toggles/kv_checkbox.h"
#include "components/shared/message_popup_menu.h"
#include "components/shared/message_popup_menu_controller.h"
#include "components/shared/number_pagination/control_button.h"
#include "components/shared/number_pagination/number_pagination.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/shared/public_text_field.h"
#include "components/shared/refresh_list_view.h"
#include "components/shared/rulers/ruler_bar_widget.h"
#include "components/shared/rulers/ruler_widget.h"
#include "components/shared/table_input_box.h"
#include "components/shared/triangle_painter.h"
#include "components/startup/network_info_dialog.h"
#include "page/startup/app_startup.h"
#include "service/keyboard_service.h"
#include "support/test_env.h"
#include "ui/screenshot.h"
#include "ui/tap.h"
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
// A keyboard that never sends anything: handlers are accepted and dropped. The only keys the hub
// sees through this fixture are those a test passes to key().
struct NullKeyboard : HardwareKeyboard {
    int addHandler(Handler) override { return 1; }
    void removeHandler(int) override {}
};

// Holds the keyboard hub and one visible window for each test. The registry is handed the service
// itself; hub is only a plain pointer for calling it.
class ControlsTest : public TestEnv {
protected:
    // The hub gets its keyboard before the probes are installed on it, and both are ready before a
    // test creates a control that listens for keys.
    void SetUp() override
    {
        TestEnv::SetUp();
        hub = Registry::instance().put(std::make_shared<KeyboardService>());
        hub->init(std::make_shared<NullKeyboard>());
        AppStartup::installKeyboardProbes(*hub);
        window.resize(1920, 1080);
        window.show();
    }
    // Calls the hub directly, without a Qt event, so the focus of the window plays no part in
    // where the key ends up.
    void key(int k, const QString& text = {}, KeyEventKind kind = KeyEventKind::down) { hub->keyEventFunction(KeyEvent{kind, text, k, false}); }
    // The last dialog in the list is the one opened latest. At least one has to be open, as last()
    // must not be called on an empty list.
    QWidget* topDialog() { return DialogHost::openDialogs().last()->content(); }
    KeyboardService* hub = nullptr;
    QWidget window;
};
} // namespace

// Two keypads are alive at the same time, one on the page and one in a dialog above it. Keys must
// go to the upper one while it is open and return to the page once it is gone.
TEST_F(ControlsTest, PhysicalKeysReachOnlyTheKeypadOfTheTopLayer)
{
    QStringList pageKeys;
    auto* pagePad = new NumKeyboard([&](const QString& k) { pageKeys << k; }, 380, "清空", "结算", QColor(), std::nullopt, &window);
    pagePad->show();
    key(Qt::Key_5, "5");
    // The press and the repeat that follows each report "del", so holding the key goes on
    // deleting, unlike a held digit. The letter A further down leaves no entry at all.
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace, {}, KeyEventKind::repeat);
    key(Qt::Key_5, "5", KeyEventKind::repeat); // a held digit reports once
    key(Qt::Key_A, "a");
    key(Qt::Key_Escape);
    // Qt names the main key Return and the number block's key Enter. The page keypad reports
    // "enter" for the first; the second is tried on the dialog below.
    key(Qt::Key_Return);
    key(Qt::Key_Period, ".");
    EXPECT_EQ(pageKeys, (QStringList{"5", "del", "del", "esc", "enter", "."}));

    // a number dialog above the page: the typed digits go to the dialog only
    pageKeys.clear();
    auto answer = numberKeyboardDialog(&window, "数量");
    key(Qt::Key_1, "1");
    key(Qt::Key_2, "2");
    EXPECT_TRUE(pageKeys.isEmpty());
    auto* dlg = static_cast<NumberKeyboardDialog*>(topDialog());
    EXPECT_EQ(dlg->input()->text(), "12");
    key(Qt::Key_Enter); // the keypad's Enter confirms here
    EXPECT_EQ(runTask(answer), std::optional<double>(12));
    // Lets the dialog finish closing, so that the next key finds the page as the top layer again.
    clock().settle();
    key(Qt::Key_3, "3");
    EXPECT_EQ(pageKeys, QStringList{"3"});
    delete pagePad;
    // Both keypads must have taken their handlers off the hub, the dialog's when it closed and the
    // page's when it was deleted.
    EXPECT_TRUE(hub->handlerNames().isEmpty());
}

// Keys are sent to the native window, so they take Qt's usual road through the application to the
// focused field. An unhandled key event travels on from a child to its parents, and a listener
// along that road could see one press several times; the count of 4 rules that out.
TEST_F(ControlsTest, TheWindowSystemsKeysReachTheHubOnceEach)
{
    auto* edit = new QLineEdit(&window);
    edit->show();
    // The field needs the focus, or the last check on its text would say nothing about whether the
    // key was passed on.
    window.activateWindow();
    edit->setFocus();
    QtHardwareKeyboard keyboard;
    QList<KeyEvent> seen;
    keyboard.addHandler([&](const KeyEvent& e) { seen << e; });
    QTest::keyClick(window.windowHandle(), Qt::Key_5, Qt::NoModifier);
    QTest::keyClick(window.windowHandle(), Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(seen.size(), 4); // down and up of each, once
    EXPECT_EQ(seen[0].kind, KeyEventKind::down);
    EXPECT_EQ(seen[0].character, "5");
    EXPECT_EQ(seen[1].kind, KeyEventKind::up);
    // The keypad modifier tells the number block's Enter from the main one: it counts as an Enter,
    // but not as the main Enter.
    EXPECT_TRUE(seen[2].isAnyEnter());
    EXPECT_FALSE(seen[2].isMainEnter());
    EXPECT_EQ(edit->text(), "5"); // the focused field still gets its key
}

// Runs the dialog through a table of key sequences, then checks that the page's own key handler is
// back. The sequences go to the dialog's onKey and not through the hub, so they do not add to the
// page's count.
TEST_F(ControlsTest, TheNumberDialogEditsConfirmsAndGivesBackTheSingleHandler)
{
    int pageHandlerCalls = 0;
    // Set before the first dialog opens; the check after the loop needs a handler that the dialogs
    // could have displaced.
    hub->setSingleHandler([&](const KeyEvent&) { ++pageHandlerCalls; });

    struct Case {
        std::optional<double> defaultValue;
        QStringList keys;
        QString shown;
        std::optional<double> result;
    };
    const std::vector<Case> cases = {
        {std::nullopt, {"enter"}, "", 0.0},                                     // empty confirms as 0
        {12.5, {}, "12.5", std::nullopt},                                       // default without a trailing zero; esc
        {std::nullopt, {"1", "2", "3", "4", "5", "6", "7"}, "123456", std::nullopt}, // a seventh character is refused
        {std::nullopt, {"1", ".", "5", "0", "0", "9"}, "1.5", std::nullopt},   // full decimals: shortest form
        {std::nullopt, {"9", "del", "clear", "4", "enter"}, "4", 4.0},
    };
    for (const Case& c : cases) {
        auto answer = numberKeyboardDialog(&window, "重量", c.defaultValue);
        auto* dlg = static_cast<NumberKeyboardDialog*>(topDialog());
        EXPECT_EQ(dlg->input()->placeholderText(), "请输入重量");
        bool entered = false;
        // "enter" may only stand last in a sequence, because it confirms the dialog; a key listed
        // after it fails the check.
        for (const QString& k : c.keys) {
            if (k == "enter")
                entered = true;
            else
                EXPECT_EQ(entered, false);
            dlg->onKey(k);
            if (!entered && k != c.keys.last())
                continue;
        }
        // The shown text is compared only while the dialog is still open. For a sequence ending in
        // "enter" the answer alone is checked.
        if (!entered)
            EXPECT_EQ(dlg->input()->text(), c.shown);
        // Sequences without "enter" are closed by esc, which is why their expected answer is no
        // value even though digits were typed.
        if (!entered)
            dlg->onKey("esc");
        EXPECT_EQ(runTask(answer), c.result);
        clock().settle();
    }
    // the page's handler is still the one in place
    key(Qt::Key_1, "1");
    // One call exactly: the key sent just above arrives, and nothing from the dialogs was passed
    // to this handler.
    EXPECT_EQ(pageHandlerCalls, 1);

    // the close mark answers nothing
    auto closed = numberKeyboardDialog(&window, "数量");
    tap(topDialog()->findChild<QToolButton*>("dialogClose"));
    EXPECT_EQ(runTask(closed), std::nullopt);
}

// Plus and minus step by 1 in exact decimals, a step that would leave the range does nothing
// (a quantity below 1 is not taken to 0), and the value shows what is booked, up to 3 decimals.
TEST_F(ControlsTest, TheStepperStepsExactlyWithinItsBoundsAndShowsWhatIsBooked)
{
    struct Case {
        double start;
        const char* taps; // "+" and "-", in order
        QList<double> reported;
        const char* shown;
    } cases[] = {
        {0, "-", {}, "0"},
        {0, "+", {1}, "1"},
        {1, "-", {0}, "0"},
        {0.5, "-", {}, "0.5"},
        {0.1, "+-", {1.1, 0.1}, "0.1"},    // 0.1 + 1 - 1 in doubles is 0.10000000000000009
        {1.001, "-", {0.001}, "0.001"},   // in doubles 0.0009999999999998899
        {2.125, "+", {3.125}, "3.125"},
        {0.12, "", {}, "0.12"},
        {27, "", {}, "27"},
        {9999999, "+", {}, "9999999"},
        {9999998.5, "+", {}, "9999998.5"},
    };
    // A new stepper for each row, so no value or report carries over. The trace names the start
    // value and the taps, which tells the rows apart in a failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + c.taps);
        QList<double> reported;
        auto* s = new NumberAddSubGroupWidget([&](double v) { reported << v; }, c.start, std::nullopt, &window);
        s->setGeometry(10, 10, 200, 56);
        s->show();
        // Walks the string sign by sign; an empty one taps nothing and so checks only how the
        // start value is shown.
        for (const char* t = c.taps; *t; ++t)
            tap(*t == '+' ? s->plusButton() : s->minusButton());
        EXPECT_EQ(reported, c.reported);
        // The text is read as a Qt property, so the test does not depend on the class of the value
        // area.
        EXPECT_EQ(s->valueArea()->property("text").toString(), QString::fromLatin1(c.shown));
        delete s;
    }
    QList<double> reported;

    // Starts at 5 with a lower bound of 2, to see what typing a value in the number dialog does to
    // the stepper.
    NumberAddSubGroupWidget m([&](double v) { reported << v; }, 5, 2.0, &window);
    reported.clear();
    // Opens the number dialog, which the next lines answer. An empty enter leaves the 5 alone and
    // reports nothing, while a typed 0 is raised to 2 and reported as 2.
    m.typeValue();
    auto* dlg = static_cast<NumberKeyboardDialog*>(topDialog());
    dlg->onKey("enter"); // empty: nothing changes
    clock().settle();
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_EQ(m.value(), 5);
    m.typeValue();
    dlg = static_cast<NumberKeyboardDialog*>(topDialog());
    dlg->onKey("0");
    dlg->onKey("enter"); // below the minimum: the minimum
    clock().settle();
    EXPECT_EQ(reported, QList<double>{2});
    m.setValue(7); // the owner's rebuild wins
    EXPECT_EQ(m.valueArea()->property("text").toString(), "7");
}

// There are three different answers: true from the confirm button, false from the cancel button
// and no value from the close mark. A caller has to tell the last two apart. Each needs a new
// dialog, as an answer closes it.
TEST_F(ControlsTest, TheConfirmDialogAnswersByButtonAndCloseMark)
{
    auto yes = publicConfirmDialog(&window, "确认删除吗？");
    auto* d = static_cast<PublicConfirmDialog*>(topDialog());
    EXPECT_EQ(d->findChild<QLabel*>("dialogTitle")->text(), "提示");
    EXPECT_EQ(d->cancelButton()->text(), "取消");
    tap(d->confirmButton());
    EXPECT_EQ(runTask(yes), std::optional<bool>(true));
    auto no = publicConfirmDialog(&window, "确认删除吗？");
    tap(static_cast<PublicConfirmDialog*>(topDialog())->cancelButton());
    EXPECT_EQ(runTask(no), std::optional<bool>(false));
    auto none = publicConfirmDialog(&window, "确认删除吗？");
    tap(topDialog()->findChild<QToolButton*>("dialogClose"));
    EXPECT_EQ(runTask(none), std::nullopt);
}

TEST_F(ControlsTest, TheNetworkInfoFollowsTheChannelLive)
{
    Observable<bool> connected{true};
    // Without an address the dialog shows a message that fetching it failed, in place of an empty
    // line.
    auto shown = networkInfoDialog(&window, &connected, std::nullopt);
    auto* d = static_cast<NetworkInfoDialog*>(topDialog());
    EXPECT_EQ(d->ipText(), "IP: IP获取失败");
    EXPECT_EQ(d->statusText(), "与服器连接正常");
    EXPECT_EQ(d->glyph(), 0xE752u);
    // Assigning the value is all it takes: text and glyph follow at once in the dialog already
    // open, with no reopening and no waiting.
    connected = false;
    EXPECT_EQ(d->statusText(), "与服器断开连接");
    EXPECT_EQ(d->glyph(), 0xE753u);
    DialogHost::finish(d, true);
    runTask(shown);
}

// The three wheels depend on each other: a change of year or month alters the number of days, and
// a chosen day that no longer exists must move to the last one that does.
TEST_F(ControlsTest, TheDatePickerCountsTheDaysOfTheChosenYearAndMonth)
{
    QStringList results;
    DatePicker p([&](const QString& r) { results << r; }, &window);
    p.show(); // a finger taps only what is on screen
    QCoreApplication::processEvents();
    const auto& years = p.dataSource()[DatePicker::year].list;
    // Sixty years ending in 2026 begin with 1967, which is why an untouched picker confirms
    // 1967-01-01.
    ASSERT_EQ(years.size(), 60);
    EXPECT_EQ(years.last(), "2026");
    tap(p.confirmButton());
    tap(p.cancelButton());
    EXPECT_EQ(results, (QStringList{"1967-01-01", ""}));

    const double e = p.itemExtent();
    // Sets a wheel to a row as if it had been turned there: the offset is the row index times the
    // row height, and settle() then takes that row as chosen. Indexes count from 0, so day 30 is
    // the 31st.
    auto choose = [&](DatePicker::Wheel w, int index) {
        p.wheel(w)->setOffset(index * e);
        p.settle(w);
    };
    // The order matters. Starting from 31 January, the move to February of a leap year leaves 29
    // days and the date becomes the 29th; changing only the year to 2025 then cuts it to the 28th.
    choose(DatePicker::day, 30);                                  // the 31st of January
    choose(DatePicker::year, int(years.indexOf("2024")));         // a leap year
    choose(DatePicker::month, 1);                                 // February
    EXPECT_EQ(p.dataSource()[DatePicker::day].list.size(), 29);
    EXPECT_EQ(p.chosenDate(), "2024-02-29");
    choose(DatePicker::year, int(years.indexOf("2025")));         // the year alone changes
    EXPECT_EQ(p.dataSource()[DatePicker::day].list.size(), 28);
    EXPECT_EQ(p.chosenDate(), "2025-02-28");

    // An offset goes to the nearest row, and exactly half a row goes up: 1.499 rows give row 1,
    // 1.5 rows give row 2.
    EXPECT_EQ(DatePickerWheel::indexForOffset(1.499 * e, e), 1);
    EXPECT_EQ(DatePickerWheel::indexForOffset(1.5 * e, e), 2);
    EXPECT_EQ(DatePickerWheel::durationMs(0.5 * e, e), 500);
}

// With 12 pages the blocks are 1 to 5, 6 to 10 and 11 to 12. The list of changes is kept all
// along, so a report too many shows as clearly as a missing one.
TEST_F(ControlsTest, PaginationShowsBlocksOfFiveAndKeepsItsPage)
{
    QList<int> changes;
    NumberPagination bar([&](int p) { changes << p; }, 12, 4, 4, 4, QColor(0xFFE6EAEE), 22, NumberPagination::standardIcons(22), &window);
    bar.show(); // a finger taps only what is on screen
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.visiblePages(), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(bar.firstButton()->isEnabled());
    bar.changePage(5);
    // From page 5, the last of its block, one step on goes to 6 and turns the whole block.
    tap(bar.nextButton());
    EXPECT_EQ(bar.visiblePages(), (QList<int>{6, 7, 8, 9, 10}));
    bar.changePage(6); // the current page: no report
    tap(bar.lastButton());
    EXPECT_EQ(bar.visiblePages(), (QList<int>{11, 12}));
    // Three reports for four moves: 5 from the call, 6 from the next button, 12 from the last
    // button. Asking for page 6 while on it adds none.
    EXPECT_EQ(changes, (QList<int>{5, 6, 12}));
    EXPECT_FALSE(bar.nextButton()->isEnabled());

    changes.clear();
    bar.setTotalPages(20); // a rebuild keeps the page
    EXPECT_EQ(bar.currentPage(), 12);
    EXPECT_TRUE(changes.isEmpty());
    bar.setTotalPages(3); // the page is gone: the last one that exists
    EXPECT_EQ(bar.currentPage(), 3);
    EXPECT_EQ(changes, QList<int>{3});

    changes.clear();
    bar.setTotalPages(0); // nothing to page: one disabled "1"
    EXPECT_EQ(bar.currentPage(), 1);
    ASSERT_EQ(bar.numberButtons().size(), 1);
    EXPECT_FALSE(bar.numberButtons()[0]->isEnabled());
    EXPECT_FALSE(bar.nextButton()->isEnabled());
    EXPECT_FALSE(bar.lastButton()->isEnabled());
    bar.changePage(2);
    // The one report is the move from page 3 to 1 when the pages went away. The call for page 2
    // adds nothing, since no such page exists.
    EXPECT_EQ(changes, QList<int>{1});
}

// First the placement is checked as plain arithmetic, without a window, then opening and closing
// on a real menu.
TEST_F(ControlsTest, ThePopupMenuOpensOnceBesideItsAnchorAndClosesOnTheBarrier)
{
    using P = MessagePopupMenu::MenuPosition;
    const QSizeF area(1900, 1080), arrow(10, 10), content(300, 200);
    // The anchor's middle is 850, so a content 300 wide starts at 700 and an arrow 10 wide at 845.
    // Downwards the content starts at 100 + 40 + 10 + 4 = 154: anchor's top and height, arrow and
    // gap.
    auto below = MessagePopupMenu::computeLayout(area, {800, 100}, {100, 40}, content, arrow, 4);
    EXPECT_EQ(below.position, P::bottomCenter);
    EXPECT_EQ(below.content, QPointF(700, 154));
    EXPECT_EQ(below.arrow, QPointF(845, 144.1));
    // Below this anchor the content would end at 940 + 14 + 200 = 1154, past the 1080 of the area.
    // It goes above, at 900 - 200 - 10 - 4 = 686.
    auto above = MessagePopupMenu::computeLayout(area, {800, 900}, {100, 40}, content, arrow, 4);
    EXPECT_EQ(above.position, P::topCenter);
    EXPECT_EQ(above.content, QPointF(700, 686));
    // Centred on 30, the content would start at -120, so it is held at 0. The arrow still points
    // at the anchor's middle: 30 - 5 = 25.
    auto left = MessagePopupMenu::computeLayout(area, {10, 100}, {40, 40}, content, arrow, 4);
    EXPECT_EQ(left.position, P::bottomLeft);
    EXPECT_EQ(left.content.x(), 0);
    EXPECT_EQ(left.arrow.x(), 25);
    EXPECT_EQ(MessagePopupMenu::computeLayout(area, {1850, 900}, {40, 40}, content, arrow, 4).position, P::topRight);

    int built = 0;
    auto* anchor = new QLabel("工具", &window);
    // The builder counts its calls, which shows that the content is made once although showMenu is
    // called again while the menu is open.
    MessagePopupMenu menu(anchor, [&](MessagePopupMenuController*) {
        ++built;
        return new QLabel("菜单");
    }, 4, nullptr, 10, &window);
    menu.show();
    ASSERT_TRUE(tap(anchor));
    EXPECT_TRUE(menu.isMenuOpen());
    menu.controller()->showMenu(); // a second open changes nothing
    EXPECT_EQ(built, 1);
    // A point in the corner of the overlay, away from the menu's content, so the tap lands on the
    // barrier.
    ASSERT_TRUE(tapAt(menu.overlay(), QPoint(5, 5)));
    EXPECT_FALSE(menu.isMenuOpen());
}

TEST_F(ControlsTest, ToggleCheckboxAndSelectBox)
{
    QList<int> toggles;
    // Starts on the first side. A tap on the other half at x 180 reports 1 and turns position()
    // false; a tap at x 20 reports 0 and turns it back.
    AnimatedToggle t({"开启", "关闭"}, [&](int i) { toggles << i; }, 200, 50, 22, Qt::lightGray, Qt::blue, true, Qt::white, AnimatedToggleShape::standard, &window);
    t.show();
    ASSERT_TRUE(tapAt(&t, t.knobRect().center().toPoint())); // the knob itself: nothing
    ASSERT_TRUE(tapAt(&t, QPoint(180, 29)));
    EXPECT_FALSE(t.position());
    ASSERT_TRUE(tapAt(&t, QPoint(20, 29)));
    EXPECT_EQ(toggles, (QList<int>{1, 0}));
    // Without a callback the toggle stays where it is, even when the other half is tapped.
    AnimatedToggle still({"是", "否"}, nullptr, 200, 50, 22, Qt::lightGray, Qt::blue, true, Qt::white, AnimatedToggleShape::square, &window);
    still.show();
    ASSERT_TRUE(tapAt(&still, QPoint(180, 29)));
    EXPECT_TRUE(still.position());

    // An on/off switch is grey while off, in its colour while on.
    AnimatedToggle onOff({"开", "关"}, [](int) {}, 140, 56, 22, Qt::lightGray, Qt::blue, false, Qt::white, AnimatedToggleShape::standard, &window);
    onOff.setOffLook(QColor(0xFF9E9E9E));
    onOff.show();
    const auto knobPixel = [&onOff] {
        const QRectF k = onOff.knobRect(); // above the mark and the label
        return onOff.grab().toImage().pixelColor(QPoint(int(k.center().x()), int(k.top() + k.height() * 0.2)));
    };
    EXPECT_EQ(knobPixel(), QColor(0xFF9E9E9E));
    ASSERT_TRUE(tapAt(&onOff, QPoint(20, 30)));
    // The knob slides in real time, so the colour is read only after the slide has ended, with 100
    // ms to spare.
    QTest::qWait(AnimatedToggle::slideMs + 100);
    EXPECT_TRUE(onOff.position());
    EXPECT_EQ(knobPixel(), QColor(Qt::blue));

    QList<bool> asked;
    // The box reports the value asked for but does not take it over by itself. An owner that
    // leaves its value unchanged keeps the box unticked.
    KvCheckbox box(30, false, [&](bool v) { asked << v; }, Qt::gray, nullptr, &window);
    box.show();
    ASSERT_TRUE(tap(&box));
    EXPECT_EQ(asked, QList<bool>{true});
    EXPECT_FALSE(box.value()); // the owner decides

    CheckSelectBox plain("收银台", std::nullopt, 60, false, &window);
    CheckSelectBox two("堂食", QString("店内"), 80, false, &window);
    // Unselected titles differ by kind: grey for a box with a title only, near black for one with
    // a second line.
    EXPECT_EQ(plain.titleColor(), QColor(0xFF9E9E9E));
    EXPECT_EQ(two.titleColor(), QColor(0, 0, 0, 222));
    two.setSelected(true);
    EXPECT_EQ(two.markColor(), QColor(0xFF187EAD));
}

TEST_F(ControlsTest, TextFieldRowsAndPainters)
{
    PublicTextFieldOptions o;
    // Several options are set together on purpose, to see which one prevails: the error colour
    // covers the yellow background.
    o.request = true;
    o.backgroundColor = Qt::yellow;
    o.error = true;
    o.readOnly = true;
    PublicTextField f("", "请输入", o, &window);
    f.show(); // a finger taps only what is on screen
    QCoreApplication::processEvents();
    EXPECT_EQ(f.labelWidget(), nullptr); // no label line, so no "*"
    // An alpha of 51 is a fifth of 255, so the error shows as a light red tint.
    EXPECT_EQ(f.boxColor(), QColor(0xFF, 0x52, 0x52, 51)); // the error wins
    f.setText("abc");
    tap(f.clearButton()); // clears a read-only field too
    EXPECT_EQ(f.text(), "");
    PublicTextFieldOptions m;
    m.maxLines = 3;
    m.maxLength = 11;
    EXPECT_EQ(PublicTextField("备注", "", m, &window).keyboardType(), "multiline");
    PublicTextFieldOptions phone;
    phone.maxLength = 11;
    PublicTextField p("手机号", "", phone, &window);
    // Twelve characters are typed into a field that takes eleven; the last one is refused and the
    // rest stay.
    QTest::keyClicks(p.lineEdit(), "138000000001");
    EXPECT_EQ(p.text(), "13800000000");

    TableInputBox plain(new QLineEdit(), "名称", std::nullopt, false, &window);
    EXPECT_FALSE(plain.captionLabel()->text().contains("*"));
    EXPECT_EQ(plain.suffixLabel(), nullptr);
    EXPECT_EQ(DataNull().text(), "什么也没有");
    EXPECT_EQ(DataNull().pictureWidth(), 260);

    // The notch is probed at y 53, which is 40 + 26 / 2, and at y 30, which is above it. On a
    // coupon 300 wide, x 296 mirrors x 4 at the right edge.
    const QPainterPath coupon = CouponClipper(40, 26).getClip(QSizeF(300, 120));
    EXPECT_FALSE(coupon.contains(QPointF(4, 53)));  // inside the left notch
    EXPECT_TRUE(coupon.contains(QPointF(10, 53)));  // just past it (26 / 3 deep)
    EXPECT_TRUE(coupon.contains(QPointF(4, 30)));   // above it
    EXPECT_FALSE(coupon.contains(QPointF(296, 53)));
    const QPainterPath tri = TrianglePainter::outline(QSizeF(50, 50));
    // The triangle fills the upper right half of its square, so a point near that corner is inside
    // and one near the lower left is not.
    EXPECT_TRUE(tri.contains(QPointF(45, 5)));
    EXPECT_FALSE(tri.contains(QPointF(5, 45)));
}

// Ten marks 7 pixels apart make a segment of 70 pixels. The second half of the test looks at the
// drawn pixels, since a number cut off at a segment's edge cannot be seen in the mark positions.
TEST_F(ControlsTest, RulersMarkEveryMillimetre)
{
    RulerWidget h(Qt::white);
    EXPECT_EQ(h.scaleWidgetList().size(), 20);
    EXPECT_EQ(h.contentLength(), 1397);
    EXPECT_EQ(h.scaleWidgetList().first()->markPositions().first(), 0);
    RulerWidget v(Qt::white, Qt::Vertical);
    EXPECT_EQ(v.scaleWidgetList().size(), 21);
    EXPECT_EQ(v.contentLength(), 1404);
    const QList<int> marks = RulerBarWidget(3, false).markPositions();
    ASSERT_EQ(marks.size(), 10);
    for (int i = 1; i < marks.size(); ++i)
        EXPECT_EQ(marks[i] - marks[i - 1], 7);

    // The numbers stand whole: "0" from the strip's start, "10" centred over the edge of two
    // segments (each segment once cut its number at its own edges).
    auto redInk = [](const QImage& img, const QRect& band) {
        QRect ink;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                if (const QColor c = img.pixelColor(x, y); c.alpha() > 60 && c.red() > c.green() + 40)
                    ink |= QRect(x, y, 1, 1);
        return ink;
    };
    const int zeroWidth = QFontMetrics(RulerBarWidget::numberFont()).boundingRect(QStringLiteral("0")).width();
    // Sized to the whole content, so the picture holds the complete strip from its first mark on.
    h.resize(h.contentLength(), 42);
    const QImage across = h.widget()->grab().toImage();
    EXPECT_GE(redInk(across, QRect(0, 0, 20, 19)).width(), zeroWidth - 1);
    RulerBarWidget* ten = h.scaleWidgetList()[10];
    // A mark counts from its own segment, so the segment's place in the strip is added. The band
    // reaches 15 pixels to either side; a number cut at the edge would leave ink on one side only.
    const int tenMark = ten->x() + ten->markPositions().first();
    const QRect tenInk = redInk(across, QRect(tenMark - 15, 0, 30, 19));
    EXPECT_LT(tenInk.left(), tenMark - 2);
    EXPECT_GT(tenInk.right(), tenMark + 2);
    v.resize(42, v.contentLength());
    const QImage down = v.widget()->grab().toImage();
    // On the upright ruler the height of the ink is compared with the width of "0", as the numbers
    // lie along the strip there.
    EXPECT_GE(redInk(down, QRect(0, 0, 19, 20)).height(), zeroWidth - 1); // the 4-pixel closing zero's
}

namespace {
// Rows of a fixed 60 pixels, so three of them take 180 and fit well inside a list 500 high. They
// are made without a parent and handed to the list by the caller.
std::vector<QWidget*> listRows(int n)
{
    std::vector<QWidget*> rows;
    for (int i = 0; i < n; ++i) {
        auto* r = new QLabel(QStringLiteral("第 %1 行").arg(i + 1));
        r->setFixedHeight(60);
        rows.push_back(r);
    }
    return rows;
}
} // namespace

// A finger pulls the list down at its top and up at its end: the header and the footer say what a
// pull does and what a release does (from 70 pixels on, whatever the screen's size), then what
// runs, and under it when the last run was; the header's "done" stays a second, the footer's not.
TEST_F(ControlsTest, ThePullToRefreshListSaysWhereAPullStands)
{
    RefreshListView list(new DataNull(QStringLiteral("没有数据")), &window);
    list.setGeometry(100, 100, 600, 500);
    list.show();
    list.setRows(listRows(3)); // all in view: its top is also its end
    int refreshes = 0, loads = 0;
    QObject::connect(&list, &RefreshListView::refreshRequested, [&] { ++refreshes; });
    QObject::connect(&list, &RefreshListView::loadMoreRequested, [&] { ++loads; });
    QWidget* viewport = list.scrollArea()->viewport();
    const QPoint top(300, 20);
    const QString shown = QStringLiteral("%1|%2|%3|%4");
    // Joins the four texts of header and footer, so each comparison also shows that the part not
    // pulled stays empty.
    auto state = [&] { return shown.arg(list.headerText(), list.headerMessage(), list.footerText(), list.footerMessage()); };

    {
        // The finger is held for as long as this block lasts, and the end of the block lets go.
        // That is why the pulls stand in blocks and the effect of a release is checked after them.
        auto finger = pressAndHold(viewport, top);
        ASSERT_TRUE(finger);
        finger->moveTo(top + QPoint(0, 40));
        EXPECT_EQ(state(), "下拉刷新|||");
        saveScreenshot(&list, QStringLiteral("refresh_list_pulling"));
        // One pixel short of the distance still says pull; at 70 the text changes to release.
        finger->moveTo(top + QPoint(0, 69));
        EXPECT_EQ(list.headerText(), "下拉刷新");
        finger->moveTo(top + QPoint(0, 70));
        EXPECT_EQ(state(), "松开刷新|||");
        saveScreenshot(&list, QStringLiteral("refresh_list_release"));
    }
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(state(), "加载中...|||");
    saveScreenshot(&list, QStringLiteral("refresh_list_refreshing"));
    list.setRows(listRows(3));
    // The list keeps saying that it is loading until its owner reports the end. The time shown
    // later is that of this call, read from the test clock.
    list.endRefresh();
    const QString ranAt = clock().now().toString(QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(state(), "刷新完成|最后刷新时间 " + ranAt + "||");
    saveScreenshot(&list, QStringLiteral("refresh_list_done"));
    // One millisecond before the end the text still stands, and the last millisecond clears it.
    // The clock is moved by hand, so the limit is met exactly.
    clock().advance(RefreshListView::headerDoneMs - 1);
    EXPECT_EQ(list.headerText(), "刷新完成");
    clock().advance(1);
    EXPECT_EQ(state(), "|||");

    // Let go under the distance: nothing runs, nothing stays; the next pull shows the last run.
    {
        auto finger = pressAndHold(viewport, top);
        ASSERT_TRUE(finger);
        finger->moveTo(top + QPoint(0, 30));
        EXPECT_EQ(state(), "下拉刷新|最后刷新时间 " + ranAt + "||");
        finger->moveTo(top + QPoint(0, 69));
    }
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(state(), "|||");

    // Up at the end of the list: the footer, the same way.
    const QPoint low(300, 400);
    {
        auto finger = pressAndHold(viewport, low);
        ASSERT_TRUE(finger);
        finger->moveTo(low - QPoint(0, 40));
        EXPECT_EQ(state(), "||上拉加载更多|");
        finger->moveTo(low - QPoint(0, 70));
        EXPECT_EQ(state(), "||松开加载更多|");
        saveScreenshot(&list, QStringLiteral("refresh_list_release_more"));
    }
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(state(), "||加载中...|");
    // The new row is added before the end is reported, as an owner would do after fetching more.
    list.appendRows(listRows(1));
    list.endLoading();
    const QString loadedAt = clock().now().toString(QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(state(), "|||") << "the footer keeps its done state for no time";
    {
        auto finger = pressAndHold(viewport, low);
        ASSERT_TRUE(finger);
        finger->moveTo(low - QPoint(0, 40));
        EXPECT_EQ(state(), "||上拉加载更多|最后加载时间 " + loadedAt);
        saveScreenshot(&list, QStringLiteral("refresh_list_pulling_more"));
    }
    EXPECT_EQ(loads, 1);
    // Unlike the pull texts, this one shows without a finger on the list.
    list.setNoMore(true);
    EXPECT_EQ(list.footerText(), "没有更多了");
    saveScreenshot(&list, QStringLiteral("refresh_list_no_more"));
}
