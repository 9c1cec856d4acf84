// A receipt printer set up at the restaurant till through the real pages against the stand-in: added
// from the device page on 127.0.0.1 (named "小票打印机-1" after its address, the typed name kept as
// its remark), its feed test reaching a print sink; switched off and on; edited (the remark kept);
// deleted; each change going up once as "deviceEvent". A kitchen printer's categories come from
// the goods catalogue's picker, and a label printer's template from the template list.
#include "common/json_parse.h"
#include "components/devices/device_add_action.h"
#include "components/devices/device_card.h"
#include "components/devices/printer_form_rows.h"
#include "components/goods/select_category_dialog.h"
#include "components/labels/label_template_card.h"
#include "components/shared/public_confirm_dialog.h"
#include "controller/devices/device_manage_controller.h"
#include "controller/devices/printer_setup_form.h"
#include "page/devices/device_manage_page.h"
#include "page/devices/printer_setup_page.h"
#include "page/labels/label_print_template_list_page.h"
#include "service/printer/esc_pos_builder.h"
#include "sql/service/device_sql_service.h"
#include "support/print_devices.h"
#include "till_flow_env.h"
#include "ui/form_input.h"
#include <QLabel>
#include <QLineEdit>

namespace {
class PrinterSetupFlowTest : public TillFlowEnv {
protected:
    // Null while another kind of page is on top, so callers assert on the result before using it.
    DeviceManagePage* devicePage() const { return qobject_cast<DeviceManagePage*>(nav->currentPage()); }
    PrinterSetupPage* setupPage() const { return qobject_cast<PrinterSetupPage*>(nav->currentPage()); }
    Json deviceUploads(const QString& route) { return backend->get(QStringLiteral("uploads?event=deviceEvent&route=") + route); }
    // Matches the whole toast text, prefix such as "error: " included, against all toasts gathered
    // since the list was last cleared.
    bool toastSeen(const QString& t) const { return toastSink->toasts.contains(t); }
    void typeInto(QLineEdit* f, const QString& text) { typeInField(f, text); }
    // Uses EXPECT, since ASSERT cannot be used in a function that returns a value; the caller has
    // to check for null itself.
    DeviceManagePage* openDevices()
    {
        DeviceManagePage* page = openFromDrawer<DeviceManagePage>("deviceManage", "/device/manage");
        EXPECT_NE(page, nullptr);
        if (page)
            EXPECT_TRUE(waitFor([page] { return !page->cards().isEmpty(); })) << lastToasts().toStdString();
        return page;
    }
    // The device page once its lists are read again and laid out.
    void settle()
    {
        DeviceManageController* c = DeviceManageController::find();
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(waitFor([c] { return !c->state.loading.get(); }));
        // The loading flag falls before the widgets are necessarily in place; this wait keeps the
        // event loop running so that the layout can finish before the next tap.
        QTest::qWait(500);
    }
    PrinterSetupPage* openAdd(DeviceManagePage* page, const char* kind, const char* route)
    {
        settle();
        // Back from a save, the page lays its actions out again once the lists are read.
        const QString k = QString::fromLatin1(kind);
        // The action is looked up anew on every poll, null check first, because the one found a
        // moment ago may have been replaced by a new layout.
        EXPECT_TRUE(waitFor([page, k] { return page->addAction(k) && page->addAction(k)->isVisible(); }));
        EXPECT_TRUE(tap(page->addAction(k)));
        EXPECT_TRUE(waitFor([this, route] { return nav->currentRoute() == QLatin1String(route); }));
        return setupPage();
    }
    static Json settingsOf(const Json& row) { return parseJson(toQ(row["config"].get<std::string>())).value_or(Json()); }
    // Reads the local table by exact name and returns every match, so a test can tell a missing
    // row, a single one and a duplicate apart.
    std::vector<Json> storedNamed(const QString& name)
    {
        std::vector<Json> out;
        for (const DeviceInfoEntity& d : runTask(DeviceSqlService().getAllList()))
            if (d.name == name)
                out.push_back(d.toJson());
        return out;
    }
};
} // namespace

TEST_F(PrinterSetupFlowTest, AReceiptPrinterIsAddedSwitchedEditedAndDeleted)
{
    PrinterSink sink;
    ASSERT_NE(signInAndOpen(0), nullptr);
    DeviceManagePage* page = openDevices();
    ASSERT_NE(page, nullptr);
    PrinterSetupPage* add = openAdd(page, "cash", "/device/manage/add-cash-printer");
    ASSERT_NE(add, nullptr);
    PrinterFormRows* rows = add->rows();
    // The name goes in before the address, because typing the address replaces the name shown. The
    // words typed here must turn up later as the stored remark.
    typeInto(rows->field(PrinterRow::name), QStringLiteral("前台"));
    typeInto(rows->field(PrinterRow::address), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(rows->field(PrinterRow::name)->text(), "小票打印机-1");
    typeInto(rows->field(PrinterRow::port), QString::number(sink.port()));
    picture(QStringLiteral("printer_cash_add"));

    ASSERT_TRUE(tap(add->saveButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/device/manage"; })) << lastToasts().toStdString();
    EXPECT_TRUE(toastSeen("success: 添加设备成功")) << lastToasts().toStdString();
    ASSERT_TRUE(waitFor([&sink] { return sink.jobs().size() == 1; }));
    // Exact bytes are compared: the job is a one-line feed from the same builder, with no receipt
    // content around it.
    EXPECT_EQ(sink.jobs()[0], EscPosBuilder().feed(1).bytes());
    page = devicePage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([page] { return page->card("小票打印机-1") != nullptr; }));
    EXPECT_EQ(page->card("小票打印机-1")->addressText(), "127.0.0.1");
    auto stored = storedNamed(QStringLiteral("小票打印机-1"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["port"], sink.port());
    EXPECT_EQ(stored[0]["config"]["remark"], "前台");
    // Kept to prove that the edit, the switches and the delete all concern this same device.
    const Json id = stored[0]["id"];

    // Off and on again.
    ASSERT_TRUE(tap(page->card("小票打印机-1")->button("status")));
    // The button names the action on offer, not the present state: once the printer is off it
    // reads "启用". The card is fetched again at each poll, as a reload may replace it.
    ASSERT_TRUE(waitFor([page] { return page->card("小票打印机-1") && page->card("小票打印机-1")->button("status")->text() == "启用"; }));
    ASSERT_TRUE(tap(page->card("小票打印机-1")->button("status")));
    ASSERT_TRUE(waitFor([page] { return page->card("小票打印机-1") && page->card("小票打印机-1")->button("status")->text() == "禁用"; }));

    // Edited: two copies; the remark typed when it was added stays.
    ASSERT_TRUE(tap(page->card("小票打印机-1")->button("edit")));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/device/manage/edit-cash-printer"; }));
    PrinterSetupPage* edit = setupPage();
    ASSERT_NE(edit, nullptr);
    rows = edit->rows();
    ASSERT_NE(rows->connectionText(), nullptr);
    EXPECT_EQ(rows->connectionText()->text(), "网络");
    EXPECT_EQ(rows->field(PrinterRow::address)->text(), "127.0.0.1");
    EXPECT_EQ(rows->field(PrinterRow::port)->text(), QString::number(sink.port()));
    EXPECT_EQ(rows->field(PrinterRow::name)->text(), "小票打印机-1");
    // The number of copies is the only thing changed here, so the id and remark checked below must
    // come through the save untouched.
    choose(rows->combo(PrinterRow::printerNum), QStringLiteral("2"));
    picture(QStringLiteral("printer_cash_edit"));
    ASSERT_TRUE(tap(edit->saveButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/device/manage"; })) << lastToasts().toStdString();
    EXPECT_TRUE(toastSeen("success: 编辑成功")) << lastToasts().toStdString();
    stored = storedNamed(QStringLiteral("小票打印机-1"));
    // Still one row: the edit replaced the stored device and did not add a second of the same
    // name.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["id"], id);
    EXPECT_EQ(stored[0]["config"]["printerNum"], 2);
    EXPECT_EQ(stored[0]["config"]["remark"], "前台");

    // Deleted.
    page = devicePage();
    // The save has just led back here, so the lists may still be loading; a card taken now could
    // be gone before the tap.
    settle();
    ASSERT_TRUE(waitFor([page] { return page->card("小票打印机-1") && page->card("小票打印机-1")->button("delete")->isVisible(); }));
    ASSERT_TRUE(tap(page->card("小票打印机-1")->button("delete")));
    auto* q = waitDialog<PublicConfirmDialog>();
    ASSERT_NE(q, nullptr);
    ASSERT_TRUE(tap(q->confirmButton()));
    ASSERT_TRUE(waitFor([page] { return page->card("小票打印机-1") == nullptr; }));
    EXPECT_TRUE(storedNamed(QStringLiteral("小票打印机-1")).empty());

    // Each change went up once: the add and the two switches as "add", the edit as "patch".
    ASSERT_TRUE(waitFor([this] { return deviceUploads("delete").size() == 1; }, 20000));
    const Json adds = deviceUploads("add");
    // Three is one add plus two switches, in the order made: the new printer, then status 0, then
    // status 1.
    ASSERT_EQ(adds.size(), 3u) << adds.dump();
    for (const Json& u : adds)
        EXPECT_EQ(u["content"]["id"], id);
    EXPECT_EQ(adds[0]["content"]["name"], "小票打印机-1");
    EXPECT_EQ(adds[1]["content"]["status"], 0);
    EXPECT_EQ(adds[2]["content"]["status"], 1);
    const Json patches = deviceUploads("patch");
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(patches[0]["content"]["config"]["printerNum"], 2);
    EXPECT_EQ(patches[0]["content"]["config"]["remark"], "前台");
    // The whole content is compared, so a delete that carried any field besides the id would fail.
    EXPECT_EQ(deviceUploads("delete")[0]["content"], (Json{{"id", id}}));
}

// Both forms depend on a choice made outside their text fields: categories from a dialog laid over
// the page, a template from another page that then returns to the form.
TEST_F(PrinterSetupFlowTest, AKitchenPrinterTakesTheCatalogueCategoriesAndALabelPrinterATemplate)
{
    ASSERT_NE(signInAndOpen(0), nullptr);
    DeviceManagePage* page = openDevices();
    ASSERT_NE(page, nullptr);

    PrinterSetupPage* kitchen = openAdd(page, "kitchen", "/device/manage/add-kitchen-printer");
    ASSERT_NE(kitchen, nullptr);
    typeInto(kitchen->rows()->field(PrinterRow::address), QStringLiteral("127.0.0.1"));
    // This first save is meant to be refused for want of a category; the form stays open, and the
    // same page object is used for the second save.
    ASSERT_TRUE(tap(kitchen->saveButton()));
    ASSERT_TRUE(waitFor([this] { return toastSeen("error: 商品分类不能为空"); }));
    ASSERT_TRUE(tap(kitchen->rows()->categoryLink()));
    auto* picker = waitDialog<SelectCategoryDialog>();
    ASSERT_NE(picker, nullptr);
    const auto& parents = MainController::find()->state.categoryList.get();
    ASSERT_FALSE(parents.empty());
    const QString firstId = parents.front().id;
    const QString firstName = parents.front().name;
    ASSERT_FALSE(picker->buttonsOf(firstId).isEmpty());
    ASSERT_TRUE(tap(picker->buttonsOf(firstId).front())); // "全部"
    ASSERT_TRUE(tap(picker->confirmButton()));
    // Each chosen name is followed by "、", the last one too, so a single category called 热菜 would
    // read "热菜、".
    ASSERT_TRUE(waitFor([kitchen, firstName] { return kitchen->rows()->categoryNames()->text() == firstName + QStringLiteral("、"); }))
        << kitchen->rows()->categoryNames()->text().toStdString();
    picture(QStringLiteral("printer_kitchen_add"));
    ASSERT_TRUE(tap(kitchen->saveButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/device/manage"; })) << lastToasts().toStdString();
    auto stored = storedNamed(QStringLiteral("出品打印机-1"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["subType"], "kitchen");
    // Choosing "全部" stores one entry, the parent category itself, and not a list of its
    // sub-categories.
    ASSERT_EQ(stored[0]["config"]["categoryList"].size(), 1u);
    EXPECT_EQ(stored[0]["config"]["categoryList"][0]["id"], toStd(firstId));

    page = devicePage();
    ASSERT_NE(page, nullptr);
    PrinterSetupPage* label = openAdd(page, "label", "/device/manage/add-label-printer");
    ASSERT_NE(label, nullptr);
    // A tap on the row's words opens the templates as the chosen name beside them does.
    auto* templateRow = label->rows()->findChild<QWidget*>(QStringLiteral("templateRow"));
    ASSERT_NE(templateRow, nullptr);
    QLabel* words = nullptr;
    for (QLabel* l : templateRow->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("选择模板"))
            words = l;
    ASSERT_NE(words, nullptr);
    // tapAt is given a point in the row's own coordinates, so the centre of the words is mapped
    // from the label to the row first.
    ASSERT_TRUE(tapAt(templateRow, words->mapTo(templateRow, words->rect().center())));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/label-template/list"; }));
    auto* list = qobject_cast<LabelPrintTemplateListPage*>(nav->currentPage());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitFor([list] { return !list->cards().isEmpty(); }));
    LabelTemplateCard* card = list->cards().front();
    const QString chosen = card->nameText();
    ASSERT_TRUE(tap(card->button(QStringLiteral("choose"))));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/device/manage/add-label-printer"; }));
    // The page opened before the template list is read again here, so the form must outlive the
    // trip to the list and back.
    EXPECT_EQ(label->rows()->templateButton()->text(), chosen);
    EXPECT_EQ(label->form()->state.printerConfig.get().template_, chosen);
    // The template's content has to be set beside its name; the name alone would not pass.
    EXPECT_TRUE(label->form()->state.printerConfig.get().content);
}

// Each text of the form that cannot be stored says what is wrong with it, and nothing is stored:
// an address that is no IP address (even beside a port out of range), a port out of range, a name
// longer than a device card and the print-error dialog show whole.
TEST_F(PrinterSetupFlowTest, TheFormSaysWhatIsWrongWithEachText)
{
    PrinterSink sink;
    ASSERT_NE(signInAndOpen(0), nullptr);
    DeviceManagePage* page = openDevices();
    ASSERT_NE(page, nullptr);
    // Counted before anything is typed, so the check at the end holds whatever devices the seeded
    // data brings.
    const size_t devices = runTask(DeviceSqlService().getAllList()).size();
    PrinterSetupPage* add = openAdd(page, "cash", "/device/manage/add-cash-printer");
    ASSERT_NE(add, nullptr);
    PrinterFormRows* rows = add->rows();
    const QString longName(5000, QChar(u'长'));
    struct Typed {
        QString address, port, name, toast;
    };
    // Each case mends the fault reported before it. The first has a bad address and port 99999999,
    // and the address is reported; the second keeps only the port, above 65535; the third has a
    // valid port and a name of 5000 characters against a limit of 20.
    const std::vector<Typed> cases{
        {QStringLiteral("前台打印机"), QStringLiteral("99999999"), QStringLiteral("前台"), QStringLiteral("error: IP地址格式错误")},
        {QStringLiteral("127.0.0.1"), QStringLiteral("99999999"), QStringLiteral("前台"), QStringLiteral("error: 端口应为1-65535之间的整数")},
        {QStringLiteral("127.0.0.1"), QString::number(sink.port()), longName, QStringLiteral("error: 名称不能超过20个字")},
    };
    for (const Typed& t : cases) {
        SCOPED_TRACE(t.toast.toStdString());
        typeInto(rows->field(PrinterRow::address), t.address);
        typeInto(rows->field(PrinterRow::port), t.port);
        // The name is typed last, since typing an address can overwrite it and the long name would
        // be lost before the save.
        typeInto(rows->field(PrinterRow::name), t.name);
        // Cleared just before the tap, so the count of one below belongs to this save alone and
        // shows that only the first fault is reported.
        toastSink->toasts.clear();
        ASSERT_TRUE(tap(add->saveButton()));
        ASSERT_TRUE(waitFor([&] { return toastSeen(t.toast); })) << lastToasts().toStdString();
        EXPECT_EQ(toastSink->toasts.size(), 1) << lastToasts().toStdString();
        // Staying on the form is part of the refusal, and it also lets the next case type into the
        // same rows.
        EXPECT_EQ(nav->currentRoute(), "/device/manage/add-cash-printer");
    }
    picture(QStringLiteral("printer_cash_add_name_too_long"));
    EXPECT_EQ(runTask(DeviceSqlService().getAllList()).size(), devices);
    // A refused save must leave no trace at the backend either, not only in the local table.
    EXPECT_TRUE(deviceUploads("add").empty());
}
