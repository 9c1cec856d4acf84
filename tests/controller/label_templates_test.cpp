// Label templates against a real database in the test's data directory: the editor's save (new
// and stored), the list's copy and delete, each with its row and its "labelTemplateConfig"
// record (compared with a golden file, key order and reals too), nothing of either when a write
// fails; the size checks; the toolbar, drawer and paper-size rules of the editor.
#include "cashier_test_env.h"
#include "controller/labels/add_label_print_template_controller.h"
#include "controller/labels/edit_label_print_template_controller.h"
#include "controller/labels/label_print_template_list_controller.h"
#include "controller/labels/label_template_presets.h"
#include "sql/service/label_print_template_sql_service.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {
// The editor of a stored template, loaded by hand (the route hands it over in the till).
struct EditController : EditLabelPrintTemplateController {
    using LabelTemplateEditorController::load;
};

struct LabelTemplatesTest : CashierTestEnv {
    // The record stored last, its fresh ids written "<uuid>", against tests/fixtures/labels/<name>.json
    // (KV_UPDATE_FIXTURES=1 writes it).
    void expectGolden(const QString& name)
    {
        const auto records = syncRecords();
        ASSERT_FALSE(records.empty()) << name.toStdString();
        static const QRegularExpression uuid(QStringLiteral("[0-9a-f]{32}"));
        const std::string got = QString::fromStdString(records.back().dump(2)).replace(uuid, QStringLiteral("<uuid>")).toStdString() + "\n";
        const QString path = QDir(qEnvironmentVariable("KV_SOURCE_DIR")).filePath(QStringLiteral("tests/fixtures/labels/%1.json").arg(name));
        if (qEnvironmentVariableIsSet("KV_UPDATE_FIXTURES")) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::fromStdString(got));
            return;
        }
        EXPECT_EQ(got, fixture(QStringLiteral("labels/%1.json").arg(name)).toStdString()) << name.toStdString();
    }
    static std::vector<Json> templateRows() { return rows(QStringLiteral("SELECT * FROM labelPrintTemplate ORDER BY createdAt, rowid")); }
    static void refuseWritesOf(const char* table)
    {
        for (const char* op : {"INSERT", "UPDATE", "DELETE"})
            SqlDatabase::current().connection().exec(
                QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON \"%1\" BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .arg(QLatin1String(table), QLatin1String(op)));
    }
    // The market's weighing label as the backend sends it: reals, and data components without ids.
    static LabelPrintTemplateConfigEntity weighingLabel()
    {
        return LabelPrintTemplateConfigEntity::fromJson(Json::parse(R"({
            "id": "mlt02", "name": "称重标签", "shopId": "s2001", "width": 40, "height": 30, "interValue": 2, "intervalType": "paper",
            "createdAt": 1700000000000, "updatedAt": 1700000000000,
            "content": [
              {"type": "goodsName", "name": "商品名称", "x": 8, "y": 6, "width": 260.5, "height": 28, "size": 1.5, "xMultiplication": 1, "yMultiplication": 2},
              {"type": "line", "id": "9b2f4c1a0e7d4a3b8c5d6e7f8a9b0c1d", "name": "直线", "x": 8, "y": 70, "width": 260, "height": 2},
              {"type": "recipe", "name": "做法加料", "x": 6, "y": 147, "width": 256.6666717529297, "height": 40}
            ]})"));
    }
    static void storeTemplate(const LabelPrintTemplateConfigEntity& t) { ASSERT_TRUE(runTask(LabelPrintTemplateSqlService().add(t))); }
};
} // namespace

TEST_F(LabelTemplatesTest, ANewTemplateIsStoredAndPublishedOnce)
{
    AddLabelPrintTemplateController c;
    c.type = QStringLiteral("price");
    c.choosePreset(QStringLiteral("50 x 30"));
    c.addGoodsNameComponent();
    c.addTextComponent();
    c.moveCurrent(1, 0);
    c.moveCurrent(1, 0);
    c.stepCurrentSize(1);
    c.setNameText(QStringLiteral("饮品标签"));
    c.setGapText(QStringLiteral("3"));
    ASSERT_TRUE(runTask(c.saveTemplate()));
    expectGolden(QStringLiteral("add"));
    ASSERT_EQ(syncRecords().size(), 1u);
    const auto stored = templateRows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["name"], "饮品标签");
    EXPECT_EQ(stored[0]["intervalType"], "price");
    EXPECT_EQ(stored[0]["shopId"], "s1001");
    // The row's components are the record's: the same JSON text.
    EXPECT_EQ(stored[0]["content"], syncRecords().back()["content"]["content"]);
    const auto back = runTask(LabelPrintTemplateSqlService().getAllListByType(QStringLiteral("price")));
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0].content.size(), 2u);
    EXPECT_EQ(back[0].content[1].x, 2);
    EXPECT_DOUBLE_EQ(back[0].content[1].height, 60);
    EXPECT_DOUBLE_EQ(back[0].content[1].size, 1.5);
}

TEST_F(LabelTemplatesTest, AStoredTemplateKeepsItsIdAndTimeAndIsPatched)
{
    storeTemplate(weighingLabel());
    EditController c;
    c.load(weighingLabel());
    // Data components without an id got their kind's name; the line kept its own.
    const auto& list = c.state.componentList.get();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->id, "goodsName");
    EXPECT_EQ(list[1]->id, "9b2f4c1a0e7d4a3b8c5d6e7f8a9b0c1d");
    EXPECT_EQ(list[2]->id, "recipe");
    EXPECT_EQ(c.state.model.get(), 0);
    EXPECT_EQ(c.state.presetSize.get(), "40 x 30");
    c.setNameText(QString()); // an empty name is saved as the default
    clock().advance(60000);
    ASSERT_TRUE(runTask(c.saveTemplate()));
    expectGolden(QStringLiteral("patch"));
    const auto stored = templateRows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["id"], "mlt02");
    EXPECT_EQ(stored[0]["createdAt"], 1700000000000);
    EXPECT_EQ(stored[0]["updatedAt"], clock().nowMs());
    EXPECT_EQ(stored[0]["shopId"], "s1001");
    EXPECT_EQ(stored[0]["name"], "自定义模板");

    // A template whose row is gone is not saved as if it were.
    runTask(LabelPrintTemplateSqlService().delById(QStringLiteral("mlt02")));
    EXPECT_FALSE(runTask(c.saveTemplate()));
    EXPECT_EQ(toasts().toasts.back(), "error: 保存失败");
    EXPECT_FALSE(toasts().loading);
    EXPECT_EQ(syncRecords().size(), 1u);
}

TEST_F(LabelTemplatesTest, APresetCopyIsTheShopsOwnAndADeleteIsPublished)
{
    LabelPrintTemplateListController list;
    list.type = QStringLiteral("paper");
    list.state.presetList = LabelTemplatePresets::forType(list.type);
    runTask(list.getAllList());
    ASSERT_EQ(list.state.templateList.get().size(), 2u);
    EXPECT_EQ(list.state.templateList.get()[0].name, "预设模板2");
    EXPECT_EQ(list.state.templateList.get()[1].name, "预设模板1");
    ASSERT_TRUE(runTask(list.copyTemplate(list.state.templateList.get()[1])));
    expectGolden(QStringLiteral("copy"));
    const auto shown = list.state.templateList.get();
    ASSERT_EQ(shown.size(), 3u);
    const LabelPrintTemplateConfigEntity copy = shown[2];
    EXPECT_EQ(copy.name, "预设模板1_复制");
    EXPECT_EQ(copy.shopId, "s1001");
    EXPECT_EQ(copy.content.size(), 6u);
    EXPECT_FALSE(LabelTemplatePresets::isPreset(copy));
    EXPECT_EQ(shown[1].id, "ys_1"); // the preset itself is unchanged

    ASSERT_TRUE(runTask(list.delTemplateById(copy.id)));
    expectGolden(QStringLiteral("delete"));
    EXPECT_TRUE(templateRows().empty());
    EXPECT_EQ(list.state.templateList.get().size(), 2u);
    // A delete of no row queues nothing, and the list is read again: a card whose row another
    // till's delete took away goes.
    storeTemplate(weighingLabel());
    runTask(list.getAllList());
    ASSERT_EQ(list.state.templateList.get().size(), 3u);
    SqlDatabase::current().connection().exec(QStringLiteral("DELETE FROM labelPrintTemplate"));
    ASSERT_TRUE(runTask(list.delTemplateById(QStringLiteral("mlt02"))));
    EXPECT_EQ(list.state.templateList.get().size(), 2u);
    EXPECT_EQ(syncRecords().size(), 2u);
    EXPECT_EQ(toasts().toasts, QStringList());
    EXPECT_FALSE(toasts().loading);
}

TEST_F(LabelTemplatesTest, AFailedWriteLeavesNeitherRowNorRecord)
{
    struct Case {
        const char* refused;
        const char* what;
        const char* toast;
    };
    for (const Case k : {Case{"syncData", "save", "error: 保存失败"}, Case{"labelPrintTemplate", "save", "error: 保存失败"},
                         Case{"labelPrintTemplate", "copy", "error: 保存失败"}, Case{"syncData", "delete", "error: 删除失败"}}) {
        SCOPED_TRACE(std::string(k.refused) + " " + k.what);
        SqlDatabase::current().connection().exec(QStringLiteral("DELETE FROM labelPrintTemplate"));
        storeTemplate(weighingLabel());
        refuseWritesOf(k.refused);
        toasts().toasts.clear();
        if (QLatin1String(k.what) == QLatin1String("save")) {
            AddLabelPrintTemplateController c;
            c.addGoodsPriceComponent();
            EXPECT_FALSE(runTask(c.saveTemplate()));
        } else {
            LabelPrintTemplateListController list;
            if (QLatin1String(k.what) == QLatin1String("copy"))
                EXPECT_FALSE(runTask(list.copyTemplate(weighingLabel())));
            else
                EXPECT_FALSE(runTask(list.delTemplateById(QStringLiteral("mlt02"))));
        }
        EXPECT_EQ(toasts().toasts, QStringList{QString::fromUtf8(k.toast)});
        EXPECT_FALSE(toasts().loading); // the busy mask is down: the page can be used again
        EXPECT_TRUE(syncRecords().empty());
        const auto stored = templateRows();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0]["id"], "mlt02");
        for (const char* op : {"INSERT", "UPDATE", "DELETE"})
            SqlDatabase::current().connection().exec(QStringLiteral("DROP TRIGGER refuse_%1_%2").arg(QLatin1String(k.refused), QLatin1String(op)));
    }
}

TEST_F(LabelTemplatesTest, ASizeNoLabelPrinterTakesIsRefused)
{
    struct Case {
        const char* width;
        const char* height;
        const char* gap;
        bool saved;
    };
    for (const Case k : {Case{"5", "30", "2", false}, Case{"121", "30", "2", false}, Case{"40", "301", "2", false}, Case{"40", "9", "2", false},
                         Case{"40", "30", "21", false}, Case{"0", "30", "2", false}, Case{"10", "300", "0", true}, Case{"120", "10", "20", true},
                         Case{"", "", "", true}, Case{"40", "30", "99999999999999999999", false},
                         Case{"99999999999999999999", "30", "2", false}}) {
        SCOPED_TRACE(std::string(k.width) + "x" + k.height + " gap " + k.gap);
        toasts().toasts.clear();
        AddLabelPrintTemplateController c;
        c.setModel(1);
        c.setWidthText(QString::fromLatin1(k.width));
        c.setHeightText(QString::fromLatin1(k.height));
        c.setGapText(QString::fromLatin1(k.gap));
        const size_t before = templateRows().size();
        EXPECT_EQ(runTask(c.saveTemplate()), k.saved);
        EXPECT_EQ(templateRows().size(), before + (k.saved ? 1 : 0));
        EXPECT_EQ(toasts().toasts.isEmpty(), k.saved) << toasts().toasts.join(u'|').toStdString();
        EXPECT_FALSE(toasts().loading);
    }
    // Empty texts were saved as 40 by 30 with a gap of 2.
    const Json last = templateRows().back();
    EXPECT_EQ(last["width"], 40);
    EXPECT_EQ(last["height"], 30);
    EXPECT_EQ(last["interValue"], 2);
}

TEST_F(LabelTemplatesTest, TheToolbarAndTheDrawerActOnTheFirstComponentWithTheCurrentId)
{
    EditController c;
    c.load(weighingLabel());
    const QRectF before = c.state.componentList.get()[0]->rect;
    // Nothing chosen yet: the current component has no id, nothing moves or opens.
    c.moveCurrent(-1, 0);
    c.stepCurrentSize(1);
    EXPECT_FALSE(c.openProperties());
    EXPECT_EQ(c.state.componentList.get()[0]->rect, before);

    // A second goods name shares the id: the toolbar acts on the first, delete takes both.
    c.addGoodsNameComponent();
    ASSERT_EQ(c.state.componentList.get().size(), 4u);
    c.moveCurrent(0, 1);
    EXPECT_EQ(c.state.componentList.get()[0]->rect.top(), before.top() + 1);
    c.stepCurrentSize(1); // 1.5 -> 2.0
    EXPECT_DOUBLE_EQ(c.state.componentList.get()[0]->size, 2.0);
    EXPECT_EQ(c.state.componentList.get()[0]->xMultiplication, 2);
    EXPECT_DOUBLE_EQ(c.state.componentList.get()[0]->rect.height(), 80);

    // The drawer edits a copy: "取消" leaves the list, "确认" puts the copy at the first's place.
    ASSERT_TRUE(c.openProperties());
    const LabelComponentPtr first = c.state.componentList.get()[0];
    EXPECT_NE(c.state.currentComponent.get(), first);
    c.setCopyName(QStringLiteral("品名"));
    c.setCopySize(2.5);
    EXPECT_EQ(first->name, "商品名称");
    ASSERT_TRUE(c.openProperties()); // a fresh copy: the discarded text does not come back
    EXPECT_EQ(c.textController, "商品名称");
    c.setCopyName(QStringLiteral("品名"));
    c.setCopySize(2.5);
    c.setCopyAlign(QStringLiteral("center"));
    c.setCopyIsPrint(0);
    c.confirmProperties();
    const LabelPrintComponentsEntity& changed = *c.state.componentList.get()[0];
    EXPECT_EQ(c.state.componentList.get()[0], c.state.currentComponent.get());
    EXPECT_EQ(changed.name, "品名");
    EXPECT_EQ(changed.xMultiplication, 2);
    EXPECT_EQ(changed.yMultiplication, 3);
    EXPECT_DOUBLE_EQ(changed.rect.height(), 100);
    EXPECT_EQ(changed.align, "center");
    EXPECT_EQ(changed.isPrint, 0);
    EXPECT_EQ(c.state.componentList.get()[3]->name, "商品名称");

    c.deleteCurrent();
    EXPECT_EQ(c.state.componentList.get().size(), 2u);
    EXPECT_FALSE(c.hasKind(QStringLiteral("goodsName")));
    // Deleted: the toolbar finds nothing until another is chosen.
    c.moveCurrent(1, 0);
    EXPECT_FALSE(c.openProperties());
    // The palette's removal goes by the kind name, never a text's or a line's fresh id.
    c.addTextComponent();
    c.delComponent(QStringLiteral("text"));
    EXPECT_TRUE(c.hasKind(QStringLiteral("text")));
    EXPECT_EQ(c.state.componentList.get().back()->id.size(), 32);
}

TEST_F(LabelTemplatesTest, PaperSizeModes)
{
    AddLabelPrintTemplateController c;
    EXPECT_EQ(c.state.presetSize.get(), "40 x 30");
    c.choosePreset(QStringLiteral("75 x 40"));
    EXPECT_EQ(c.widthController, "75");
    EXPECT_EQ(c.state.templateConfig.get().width, 75);
    c.setModel(1);
    EXPECT_EQ(c.state.presetSize.get(), "");
    EXPECT_EQ(c.state.templateConfig.get().width, 75);
    struct Case {
        const char* width;
        const char* height;
        const char* preset; // found on switching back, or "" for the hint
        qint64 paperWidth;
    };
    for (const Case k : {Case{"50", "30", "50 x 30", 50}, Case{"60", "45", "", 60}, Case{"040", "30", "", 40}, Case{"", "30", "", 0}}) {
        SCOPED_TRACE(k.width);
        c.setModel(1);
        c.setWidthText(QString::fromLatin1(k.width));
        c.setHeightText(QString::fromLatin1(k.height));
        c.setModel(0);
        EXPECT_EQ(c.state.model.get(), 0);
        EXPECT_EQ(c.state.presetSize.get(), QString::fromUtf8(k.preset));
        EXPECT_EQ(c.state.templateConfig.get().width, k.paperWidth);
    }
    // New components span the paper of the moment.
    c.choosePreset(QStringLiteral("40 x 60"));
    c.addTextComponent();
    EXPECT_EQ(c.state.componentList.get().back()->rect, QRectF(QPointF(43, 43), QPointF(313, 43)));
    c.addBarcodeComponent();
    EXPECT_EQ(c.state.componentList.get().back()->rect, QRectF(43, 43, 220, 50));
    // A stored template of another size opens in the custom mode.
    EditController e;
    LabelPrintTemplateConfigEntity odd = weighingLabel();
    odd.width = 58;
    odd.height = 40;
    e.load(odd);
    EXPECT_EQ(e.state.model.get(), 1);
    EXPECT_EQ(e.widthController, "58");
    EXPECT_EQ(e.heightController, "40");
}
