// Label templates and price tags at the market shop's till, through the real pages against the
// stand-in: the "paper" list with its presets and the shop's template, a preset copied and the
// copy deleted, a template chosen for a caller; a new template laid out in the editor (paper
// size, a data field, a text dragged and resized, the preview) and saved; the toolbar doing
// nothing before a component is chosen; and shelf price tags scanned, counted and printed.
#include "common/json_parse.h"
#include "components/goods/goods_select_dialog.h"
#include "components/labels/component_palette.h"
#include "components/labels/component_property_drawer.h"
#include "components/labels/label_editor_canvas.h"
#include "components/labels/label_template_card.h"
#include "components/labels/label_template_preview_dialog.h"
#include "components/labels/paper_size_panel.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/keypad/number_add_sub_group_widget.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/shared/toggles/kv_checkbox.h"
#include "controller/labels/label_geometry.h"
#include "controller/labels/label_printer_controller.h"
#include "controller/labels/label_template_editor_controller.h"
#include "page/labels/label_print_template_list_page.h"
#include "page/labels/label_printer_page.h"
#include "page/labels/label_template_editor_page.h"
#include "sql/service/device_sql_service.h"
#include "sql/service/label_print_template_sql_service.h"
#include "sql/sql_database.h"
#include "support/print_devices.h"
#include "till_flow_env.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QToolButton>

namespace {
class LabelTemplatesFlowTest : public TillFlowEnv {
protected:
    // Answers the open confirm dialog only after checking its wording: one of its labels must
    // equal the message in full, not merely contain it. An ASSERT that fails here leaves just this
    // helper, and the calling test carries on to its own next check.
    void confirmQuestion(const QString& message)
    {
        auto* q = waitDialog<PublicConfirmDialog>();
        ASSERT_NE(q, nullptr);
        EXPECT_TRUE(q->findChildren<QLabel*>().size() > 0);
        bool found = false;
        for (QLabel* l : q->findChildren<QLabel*>())
            found = found || l->text() == message;
        EXPECT_TRUE(found) << message.toStdString();
        ASSERT_TRUE(tap(q->confirmButton()));
    }
    static int uploadsOf(DevBackend* b, const char* route)
    {
        const Json up = b->get(QStringLiteral("uploads?type=labelTemplateConfig&route=%1").arg(QLatin1String(route)));
        return up.is_array() ? int(up.size()) : 0;
    }
    // Opens the list of a type as the printer forms do, keeping what it answers.
    LabelPrintTemplateListPage* openList(const QString& type, std::shared_ptr<std::optional<QVariant>> answer)
    {
        // The coroutine takes everything as parameters and captures nothing. Parameters are kept
        // in the coroutine's own frame, while captures would belong to the lambda object, which is
        // gone once openList returns, long before the list page answers.
        auto wait = [](Navigator* nav, QString t, std::shared_ptr<std::optional<QVariant>> out) -> QCoro::Task<void> {
            auto r = nav->pushForResult(QStringLiteral("/label-template/list"), t);
            *out = co_await std::move(r);
        };
        // The call runs up to its first suspension and comes back with the page still unanswered.
        // The shared pointer keeps the slot alive on both sides, and the answer is written there
        // when the page is left.
        wait(nav, type, std::move(answer));
        EXPECT_TRUE(waitFor([this] { return nav->currentRoute() == "/label-template/list"; }));
        auto* list = qobject_cast<LabelPrintTemplateListPage*>(nav->currentPage());
        EXPECT_NE(list, nullptr);
        return list;
    }
    // Names in the order the page holds its cards, so comparing the result checks the sorting as
    // well as the content.
    static QStringList cardNames(LabelPrintTemplateListPage* list)
    {
        QStringList out;
        for (LabelTemplateCard* c : list->cards())
            out << c->nameText();
        return out;
    }
    // A name typed as the input method commits it.
    void typeInto(QLineEdit* f, const QString& text)
    {
        ASSERT_TRUE(tap(f));
        // With the old text selected, the commit below replaces it instead of being inserted into
        // it.
        f->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        // sendEvent delivers at once, so the field already holds the text when this helper
        // returns. Going through the input method allows Chinese text, for which there are no
        // plain key presses.
        QCoreApplication::sendEvent(f, &commit);
    }
};
} // namespace

TEST_F(LabelTemplatesFlowTest, TheListCopiesDeletesAndAnswersItsCaller)
{
    ASSERT_NE(signInAndOpen(1), nullptr);
    auto answer = std::make_shared<std::optional<QVariant>>();
    LabelPrintTemplateListPage* list = openList(QStringLiteral("paper"), answer);
    ASSERT_NE(list, nullptr);
    // Two presets and the shop's one template. The cards are waited for because the route changes
    // before they need be there.
    ASSERT_TRUE(waitFor([list] { return list->cards().size() == 3; })) << lastToasts().toStdString();
    EXPECT_EQ(cardNames(list), (QStringList{"预设模板2", "预设模板1", "称重标签"}));
    EXPECT_EQ(list->customTileText()->text(), "自定义模板");
    // Presets offer "复制" and "选择"; the shop's own "删除", "编辑" and "选择".
    EXPECT_NE(list->card("预设模板1")->button("copy"), nullptr);
    EXPECT_EQ(list->card("预设模板1")->button("delete"), nullptr);
    EXPECT_EQ(list->card("称重标签")->button("copy"), nullptr);
    EXPECT_NE(list->card("称重标签")->button("edit"), nullptr);
    picture("label_template_list");

    ASSERT_TRUE(tap(list->card("预设模板1")->button("copy")));
    confirmQuestion(QStringLiteral("确认复制一个模板吗？"));
    // The copy is recognised by the suffix "_复制" on the name of its source; card() gives null
    // until a card of that name exists.
    ASSERT_TRUE(waitFor([list] { return list->card("预设模板1_复制") != nullptr; }));
    EXPECT_EQ(cardNames(list).last(), "预设模板1_复制");
    // The card and the upload are waited for separately, since the card showing up does not prove
    // that the backend has been told.
    ASSERT_TRUE(waitFor([this] { return uploadsOf(backend, "add") == 1; }));
    const Json copied = backend->get(QStringLiteral("uploads?type=labelTemplateConfig&route=add")).front()["content"];
    EXPECT_EQ(copied["shopId"], "s2001");
    // In the upload the components travel as one JSON text inside the template object, not as a
    // nested array.
    EXPECT_TRUE(copied["content"].is_string());

    ASSERT_TRUE(tap(list->card("预设模板1_复制")->button("delete")));
    confirmQuestion(QStringLiteral("确认删除吗？"));
    // Both conditions are needed: the copy must be gone, and the count back at three shows that no
    // other card went with it.
    ASSERT_TRUE(waitFor([list] { return list->card("预设模板1_复制") == nullptr && list->cards().size() == 3; }));
    ASSERT_TRUE(waitFor([this] { return uploadsOf(backend, "delete") == 1; }));
    EXPECT_TRUE(SqlDatabase::current().connection().query(QStringLiteral("SELECT id FROM labelPrintTemplate WHERE name = '预设模板1_复制'")).empty());

    ASSERT_TRUE(tap(list->card("称重标签")->button("choose")));
    // The outer optional tells whether the page has answered at all; the QVariant inside carries
    // the chosen template as JSON text.
    ASSERT_TRUE(waitFor([answer] { return answer->has_value(); }));
    const auto chosen = readJson((*answer)->toString());
    ASSERT_TRUE(chosen && chosen->is_object()) << (*answer)->toString().toStdString();
    EXPECT_EQ((*chosen)["name"], "称重标签");
    // Here the content is a real list of components. A JSON string would report a size of 1, so 5
    // also rules out the text form used in the upload.
    EXPECT_EQ((*chosen)["content"].size(), 5u);
    // Choosing also closes the list, which leads back to the page it was pushed from.
    EXPECT_EQ(nav->currentRoute(), "/main");
}

TEST_F(LabelTemplatesFlowTest, ANewTemplateLaidOutPreviewedAndSaved)
{
    ASSERT_NE(signInAndOpen(1), nullptr);
    auto answer = std::make_shared<std::optional<QVariant>>();
    LabelPrintTemplateListPage* list = openList(QStringLiteral("price"), answer);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitFor([list] { return list->cards().size() == 1; }));
    EXPECT_EQ(cardNames(list), QStringList{"货架价签"});
    ASSERT_TRUE(tap(list->customTile()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/label-template/add"; }));
    auto* editor = qobject_cast<LabelTemplateEditorPage*>(nav->currentPage());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->titleText(), "添加标价签打印机模板");
    LabelEditorCanvas* canvas = editor->canvas();
    // The canvas lies at the window's left edge right under the app bar: drops are judged so.
    EXPECT_EQ(canvas->mapTo(app->window(), QPoint(0, 0)), QPoint(0, LabelGeometry::kAppBarHeight));
    LabelTemplateEditorController* c = editor->controller();

    choose(editor->paperPanel()->presetList(), QStringLiteral("50 x 30"));
    EXPECT_EQ(c->state.templateConfig.get().width, 50);
    // The custom mode shows the size typed; a second press on it keeps it shown as chosen; back
    // in the preset mode the size is found among the presets.
    PaperSizePanel* paper = editor->paperPanel();
    for (int press = 0; press < 2; ++press) {
        ASSERT_TRUE(tap(paper->customButton()));
        EXPECT_TRUE(paper->customButton()->isChecked()) << press;
        EXPECT_FALSE(paper->presetButton()->isChecked()) << press;
        EXPECT_TRUE(paper->customRow()->isVisible());
    }
    EXPECT_EQ(paper->widthField()->text(), "50");
    EXPECT_EQ(paper->heightField()->text(), "30");
    ASSERT_TRUE(tap(paper->presetButton()));
    EXPECT_TRUE(paper->presetButton()->isChecked());
    EXPECT_EQ(paper->presetList()->currentText(), "50 x 30");
    ASSERT_TRUE(tap(editor->palette()->box(QStringLiteral("goodsName"))));
    // The box must be ticked before the text is added, because later checks rely on the order: the
    // goods name at index 0 and the text at index 1.
    ASSERT_TRUE(waitFor([&] { return editor->palette()->box(QStringLiteral("goodsName"))->value(); }));
    ASSERT_TRUE(tap(editor->palette()->textTile()));
    ASSERT_EQ(c->state.componentList.get().size(), 2u);
    // Kept as a shared pointer to the very component on the canvas, so that the drag below shows
    // up in its rect and it can be compared with the current component. It holds good only until
    // the drawer confirms, which puts a copy in its place.
    const LabelComponentPtr text = c->state.componentList.get()[1];
    // Drag the text by its box to 100 pixels right and 80 down.
    const QRectF box = canvas->boxOf(*text);
    // Six pixels inside the corner, so that the press lands on the component itself. Both ends of
    // the drag carry the same offset, which therefore cancels out and leaves a move of exactly 100
    // and 80.
    const QPoint grab = (box.topLeft() + QPointF(6, 6)).toPoint();
    ASSERT_TRUE(drag(canvas, grab, grab + QPoint(100, 80)));
    EXPECT_EQ(text->rect.topLeft(), box.topLeft() + QPointF(100, 80));
    EXPECT_EQ(c->state.currentComponent.get(), text);
    // Its size 2 through the drawer.
    ASSERT_TRUE(tap(editor->tool(QStringLiteral("edit"))));
    ASSERT_TRUE(waitFor([editor] { return editor->drawer()->isOpen(); }));
    EXPECT_EQ(editor->drawer()->title()->text(), "文字");
    choose(editor->drawer()->sizeChooser(), QStringLiteral("2.0"));
    picture("label_template_drawer");
    ASSERT_TRUE(tap(editor->drawer()->confirmButton()));
    ASSERT_TRUE(waitFor([editor] { return !editor->drawer()->isOpen(); }));
    // Read from the list again, not through the pointer taken earlier: the drawer edits a copy and
    // puts that copy into the list on confirming.
    EXPECT_DOUBLE_EQ(c->state.componentList.get()[1]->size, 2.0);
    typeInto(editor->nameField(), QStringLiteral("促销价签"));
    picture("label_template_editor");

    ASSERT_TRUE(tap(editor->previewButton()));
    auto* preview = waitDialog<LabelTemplatePreviewDialog>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->width(), 500);
    // The preview draws 7 pixels for each millimetre of paper: 50 x 7 = 350 wide and 30 x 7 = 210
    // high.
    EXPECT_EQ(preview->labelRect().size(), QSize(350, 210));
    // The label as printed: the goods name's sample at the top left, the text where it was
    // dropped, its glyphs of size 2 (52 units) about twice as tall as the name's (26).
    const QImage shown = preview->grab().toImage();
    const QRect label = preview->labelRect();
    // Height in rows between the first and the last row with a dark pixel in the given part of the
    // label, both included. Blank rows between them count too, and a part without ink gives 0.
    // With ink from row 8 to row 29, for example, the result is 29 - 8 + 1 = 22.
    auto inkHeight = [&](int x, int y, int w, int h) {
        int top = -1, bottom = -1;
        for (int row = y; row < y + h; ++row)
            for (int col = x; col < x + w; ++col)
                if (qGray(shown.pixel(label.left() + col, label.top() + row)) < 128) {
                    // Only the first inked row sets the top, while each later one moves the bottom
                    // down. One dark pixel settles a row, hence the break.
                    top = top < 0 ? row : top;
                    bottom = row;
                    break;
                }
        return top < 0 ? 0 : bottom - top + 1;
    };
    const int nameInk = inkHeight(0, 0, 120, 34);
    const LabelPrintComponentsEntity& shownText = *c->state.componentList.get()[1]; // the drawer's copy, put back
    // x and y are relative to the label, unlike rect, which is in canvas coordinates. The window
    // is 70 rows high, against 34 for the name, to leave room for glyphs of double size.
    const int textInk = inkHeight(int(shownText.x), int(shownText.y), 120, 70);
    // Guards the comparison that follows: with no ink under the name the limit would be 0, and any
    // mark at all in the text's place would pass.
    EXPECT_GT(nameInk, 12);
    // Half as tall again is the limit, below the expected double, which leaves room for glyphs of
    // different shapes. If the name measures 24 rows, the text must exceed 36: size 2 gives about
    // 48, while size 1 would give about 24 and fail.
    EXPECT_GT(textInk, nameInk * 3 / 2) << nameInk << " " << textInk;
    picture("label_template_preview");
    ASSERT_TRUE(tap(preview->header()->closeButton()));
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); }));

    ASSERT_TRUE(tap(editor->saveButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/label-template/list"; }));
    ASSERT_TRUE(waitFor([list] { return list->card("促销价签") != nullptr; }));
    // Looked up in the database itself, so the card in the list is not the only evidence that the
    // template was saved.
    const auto rows = SqlDatabase::current().connection().query(QStringLiteral("SELECT * FROM labelPrintTemplate WHERE name = '促销价签'"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["intervalType"], "price");
    EXPECT_EQ(rows[0]["width"], 50);
    const Json components = Json::parse(rows[0]["content"].get<std::string>());
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[1]["type"], "text");
    // The canvas position is turned into a position on the label by taking off 43. A box starting
    // at 60 and dragged 100 to the right would be stored as 60 + 100 - 43 = 117.
    EXPECT_EQ(components[1]["x"], qint64(box.left()) + 100 - 43);
    EXPECT_EQ(components[1]["size"], 2.0);
    ASSERT_TRUE(waitFor([this] { return uploadsOf(backend, "add") == 1; }));
    const Json up = backend->get(QStringLiteral("uploads?type=labelTemplateConfig&route=add")).front()["content"];
    EXPECT_EQ(up["name"], "促销价签");
    // Both sides are parsed before comparing, so the local row and the upload must agree in their
    // components, not in the spelling of the JSON text.
    EXPECT_EQ(Json::parse(up["content"].get<std::string>()), components);
}

// A name longer than a template card, the price-tag page and the print-error dialog show whole
// is refused on saving, with the reason; nothing is stored or sent.
TEST_F(LabelTemplatesFlowTest, ANameTooLongIsRefusedWithItsReason)
{
    ASSERT_NE(signInAndOpen(1), nullptr);
    auto answer = std::make_shared<std::optional<QVariant>>();
    LabelPrintTemplateListPage* list = openList(QStringLiteral("price"), answer);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitFor([list] { return list->cards().size() == 1; }));
    ASSERT_TRUE(tap(list->customTile()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/label-template/add"; }));
    auto* editor = qobject_cast<LabelTemplateEditorPage*>(nav->currentPage());
    ASSERT_NE(editor, nullptr);
    // COUNT(*) yields one row even for an empty table, so front() has something to read. The -1
    // stands for a missing column and cannot be mistaken for a real count.
    auto templates = [] {
        return SqlDatabase::current().connection().query(QStringLiteral("SELECT COUNT(*) AS n FROM labelPrintTemplate")).front().value("n", -1);
    };
    // The stored templates are counted beforehand, so the checks below measure the change and do
    // not depend on how many the shop starts with.
    const int stored = templates();
    typeInto(editor->nameField(), QString(5000, QChar(u'签')));
    // Cleared just before saving, so that the toast waited for can only come from this attempt.
    toastSink->toasts.clear();
    ASSERT_TRUE(tap(editor->saveButton()));
    ASSERT_TRUE(waitFor([this] { return toastSink->toasts.contains(QStringLiteral("error: 名称不能超过20个字")); })) << lastToasts().toStdString();
    picture(QStringLiteral("label_template_name_too_long"));
    EXPECT_EQ(nav->currentRoute(), "/label-template/add");
    // Checked after the toast has appeared, when the save has already been turned down. An
    // unchanged count and no "add" upload show that the refusal comes before both storing and
    // sending.
    EXPECT_EQ(templates(), stored);
    EXPECT_EQ(uploadsOf(backend, "add"), 0);

    // Twenty characters are taken.
    typeInto(editor->nameField(), QString(20, QChar(u'签')));
    ASSERT_TRUE(tap(editor->saveButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/label-template/list"; })) << lastToasts().toStdString();
    EXPECT_EQ(templates(), stored + 1);
}

TEST_F(LabelTemplatesFlowTest, TheToolbarMovesNothingBeforeAComponentIsChosen)
{
    ASSERT_NE(signInAndOpen(1), nullptr);
    auto answer = std::make_shared<std::optional<QVariant>>();
    LabelPrintTemplateListPage* list = openList(QStringLiteral("paper"), answer);
    ASSERT_TRUE(waitFor([list] { return list->card("称重标签") != nullptr; }));
    ASSERT_TRUE(tap(list->card("称重标签")->button("edit")));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/label-template/edit"; }));
    auto* editor = qobject_cast<LabelTemplateEditorPage*>(nav->currentPage());
    ASSERT_NE(editor, nullptr);
    LabelTemplateEditorController* c = editor->controller();
    // The five components must be loaded before the positions are noted; otherwise a shorter list
    // would be compared.
    ASSERT_TRUE(waitFor([c] { return c->state.componentList.get().size() == 5; }));
    EXPECT_EQ(editor->titleText(), "编辑标签打印机模板");
    EXPECT_EQ(editor->nameField()->text(), "称重标签");
    // The palette follows the loaded template: a box is ticked for a field the template contains
    // and left clear for one it lacks.
    EXPECT_TRUE(editor->palette()->box(QStringLiteral("goodsName"))->value());
    EXPECT_FALSE(editor->palette()->box(QStringLiteral("barcode"))->value());
    // The rectangles are copied by value. The list holds pointers, so keeping those would compare
    // each component with itself, and a move would go unnoticed.
    std::vector<QRectF> before;
    for (const auto& comp : c->state.componentList.get())
        before.push_back(comp->rect);
    for (const char* t : {"moveLeft", "moveUp", "larger", "delete"})
        ASSERT_TRUE(tap(editor->tool(QString::fromLatin1(t))));
    ASSERT_TRUE(tap(editor->tool(QStringLiteral("edit"))));
    EXPECT_FALSE(editor->drawer()->isOpen());
    // The count comes first and stops the test on a mismatch, since the loop below indexes the
    // list by the number of rectangles noted earlier.
    ASSERT_EQ(c->state.componentList.get().size(), 5u);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(c->state.componentList.get()[i]->rect, before[i]) << i;
    picture("label_template_edit");
    // Back: nothing stored, the list as it was.
    ASSERT_TRUE(tap(editor->backButton()));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/label-template/list"; }));
    EXPECT_EQ(uploadsOf(backend, "patch"), 0);
}

TEST_F(LabelTemplatesFlowTest, PriceTagsScannedCountedAndPrinted)
{
    ASSERT_NE(signInAndOpen(1), nullptr);
    // Created before the device, which needs its port, and kept to the end of the test so that the
    // print jobs have somewhere to arrive.
    PrinterSink sink;
    // The price-tag printer as the device set-up stores it, with the market's downloaded price tag.
    const auto priceTags = runTask(LabelPrintTemplateSqlService().getAllListByType(QStringLiteral("price")));
    ASSERT_EQ(priceTags.size(), 1u);
    DeviceInfoEntity d = DeviceInfoEntity::fromJson({{"id", "pricetag01"}, {"shopId", "s2001"}, {"name", "标价签打印机"}, {"address", "127.0.0.1"},
                                                     {"port", sink.port()}, {"type", "printer"}, {"subType", "priceLabel"}, {"connectionType", "network"},
                                                     {"status", 1}, {"createdAt", 1}, {"updatedAt", 1}});
    // The device carries its own copy of the template: the name, and the whole template as JSON
    // text rather than a reference to the stored row.
    d.config = Json{{"template", toStd(priceTags[0].name)}, {"content", toStd(jsonText(priceTags[0].toJson()))}};
    // Stored before the page is opened, so that the printer is already set up when the page gets
    // ready.
    ASSERT_TRUE(runTask(DeviceSqlService().add(d)));

    auto* page = openFromDrawer<LabelPrinterPage>("labelPrinter", "/label-printer");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([page] { return page->controller()->ready(); }));
    scan(QStringLiteral("2020001010004"));
    scan(QStringLiteral("2020002010003"));
    ASSERT_TRUE(waitFor([page] { return page->rows().size() == 2; })) << lastToasts().toStdString();
    // The apple's SKU has no unit of its own: it is sold by the goods' 千克.
    EXPECT_EQ(page->rowTexts(page->rows()[0]), (QStringList{"红富士苹果", "-", "-", "-", "千克", "12.80", "11.80"}));
    EXPECT_EQ(page->countText()->text(), "待打印（2）项");
    ASSERT_TRUE(tap(page->rowStepper(page->rows()[0])->plusButton()));
    // Waiting for 2 before the next press makes sure the second step starts from the new number.
    // The row is fetched again each time instead of being held in a pointer, so the test does not
    // depend on the row widget surviving a change.
    ASSERT_TRUE(waitFor([page] { return page->rows().size() == 2 && page->rowStepper(page->rows()[0])->value() == 2; }));
    ASSERT_TRUE(tap(page->rowStepper(page->rows()[0])->plusButton()));
    ASSERT_TRUE(waitFor([page] { return page->rowStepper(page->rows()[0])->value() == 3; }));
    // Each row's bottom line runs unbroken under all its cells.
    for (QWidget* row : page->rows()) {
        const QImage shot = row->grab().toImage();
        // Counts the white pixels in the lowest pixel row of the picture. A single cell that
        // covers the line with its white background makes the count more than 0.
        int broken = 0;
        for (int x = 0; x < shot.width(); ++x)
            broken += shot.pixelColor(x, shot.height() - 1) == QColor(Qt::white) ? 1 : 0;
        EXPECT_EQ(broken, 0) << page->rowTexts(row).join(u' ').toStdString();
    }
    picture("label_printer");
    ASSERT_TRUE(tap(page->printButton()));
    // One job is sent for each row, whatever its quantity.
    ASSERT_TRUE(waitFor([&sink] { return sink.jobs().size() == 2; })) << lastToasts().toStdString();
    // The quantity shows as repeated print commands within the job: three for the apple, raised
    // from 1 to 3 by two presses, and one for the other goods. That makes four labels in two jobs.
    EXPECT_EQ(sink.jobs()[0].count("PRINT 1,1"), 3);
    EXPECT_EQ(sink.jobs()[1].count("PRINT 1,1"), 1);
    // The job opens with the paper size, ahead of anything that is drawn.
    EXPECT_TRUE(sink.jobs()[0].startsWith("SIZE 60 mm,40 mm"));
    // "移出" of the apple, then "清空列表".
    ASSERT_TRUE(tap(page->rowButton(page->rows()[0], QStringLiteral("remove"))));
    // The removal has to be through before the list is cleared, or the empty list below would not
    // show that "移出" takes out one row only.
    ASSERT_TRUE(waitFor([page] { return page->rows().size() == 1; }));
    ASSERT_TRUE(tap(page->clearButton()));
    ASSERT_TRUE(waitFor([page] { return page->rows().isEmpty(); }));
    // "选择商品": the picker's choice becomes the list; a scan while it is open is not taken.
    ASSERT_TRUE(tap(page->chooseGoodsButton()));
    auto* picker = waitDialog<GoodsSelectDialog>();
    ASSERT_NE(picker, nullptr);
    scan(QStringLiteral("2020002010003"));
    ASSERT_TRUE(tap(picker->cancelButton()));
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); }));
    // That nothing happens cannot be waited for as a condition, so a fixed pause gives a scan
    // wrongly taken the time to show up as a row.
    QTest::qWait(200);
    EXPECT_TRUE(page->rows().isEmpty());
    ASSERT_TRUE(tap(page->chooseGoodsButton()));
    picker = waitDialog<GoodsSelectDialog>();
    ASSERT_NE(picker, nullptr);
    // This is a new dialog, and its goods may arrive after it opens; two boxes must be there
    // before the first two are tapped.
    ASSERT_TRUE(waitFor([picker] { return picker->rowBoxes().size() >= 2; }));
    ASSERT_TRUE(tap(picker->rowBoxes()[0]));
    ASSERT_TRUE(tap(picker->rowBoxes()[1]));
    ASSERT_TRUE(tap(picker->confirmButton()));
    // The list was empty before the picker opened, so these two rows come from its choice alone.
    ASSERT_TRUE(waitFor([page] { return page->rows().size() == 2; }));
    EXPECT_EQ(page->countText()->text(), "待打印（2）项");
    ASSERT_TRUE(tap(page->packageTab()));
    EXPECT_TRUE(lastToasts().contains(QStringLiteral("程序猿正在加班,稍后..."))) << lastToasts().toStdString();
}
