#pragma once
// The controller behind both template editor pages ("/label-template/add" and
// "/label-template/edit"): the texts of the settings fields, the components with their canvas
// rectangles, the toolbar's moves and size steps, the property drawer's copy, the preview and
// the save. The two variants differ only in how they start and how they store.
#include "common/controller.h"
#include "state/labels/label_template_editor_state.h"
#include <QPointF>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class LabelTemplateEditorController : public Controller {
    Q_OBJECT
public:
    static inline const QString kDefaultName = QStringLiteral("自定义模板");
    static const QStringList& presetSizes(); // "40 x 30", "40 x 60", "50 x 30", "75 x 40"

    LabelTemplateEditorState state;
    QString type = QStringLiteral("paper"); // "paper" or "price"
    QString widthController = QStringLiteral("40");
    QString heightController = QStringLiteral("30");
    QString textController;
    QString nameController = kDefaultName;
    QString interValueController = QStringLiteral("2");

    virtual bool isNew() const = 0;

    // The palette: one new component of a kind (a LabelComponentType name), made current.
    void add(const QString& kind);
    void addTextComponent() { add(QStringLiteral("text")); }
    void addLineComponent() { add(QStringLiteral("line")); }
    void addOrderNoComponent() { add(QStringLiteral("orderNo")); }
    void addGoodsNameComponent() { add(QStringLiteral("goodsName")); }
    void addGoodsPriceComponent() { add(QStringLiteral("goodsPrice")); }
    void addGoodsMemberPriceComponent() { add(QStringLiteral("goodsMemberPrice")); }
    void addGoodsNumberComponent() { add(QStringLiteral("goodsNumber")); }
    void addGoodsUnitComponent() { add(QStringLiteral("goodsUnit")); }
    void addGoodsSkuComponent() { add(QStringLiteral("goodsSku")); }
    void addOrderTimeComponent() { add(QStringLiteral("orderTime")); }
    void addBarcodeComponent() { add(QStringLiteral("barcode")); }
    // Removes every component whose id is that kind name.
    void delComponent(const QString& kind);
    bool hasKind(const QString& kind) const;

    // The toolbar, on the first component with the current one's id (nothing when none).
    std::optional<int> currentIndex() const;
    void moveCurrent(int dx, int dy);
    void stepCurrentSize(int direction);
    void deleteCurrent();
    // A drag: the pressed box becomes current; its drop at the copy's window corner.
    void beginDrag(const LabelComponentPtr& c);
    bool drop(const LabelComponentPtr& c, const QPointF& windowCorner);

    // The property drawer: a JSON copy of the current component becomes current (false: none).
    bool openProperties();
    void setCopyName(const QString& text);
    void setCopySize(double size);
    void setCopyAlign(const QString& align);
    void setCopyIsPrint(qint64 isPrint);
    // The copy takes the place of the first component with its id.
    void confirmProperties();

    // The paper size panel and the settings fields.
    void choosePreset(const QString& preset);
    void setWidthText(const QString& text);
    void setHeightText(const QString& text);
    void setModel(int model);
    void setNameText(const QString& text);
    void setGapText(const QString& text);

    // The template as a preview shows it: the canvas rectangles written back into the stored
    // fields (on the components themselves), and a copy of the template with them.
    LabelPrintTemplateConfigEntity previewTemplate();
    // Stores the template with its record and closes the page; false (with a toast) when the
    // size is out of range or nothing was stored.
    QCoro::Task<bool> saveTemplate();

Q_SIGNALS:
    // The field texts were set by the controller (a loaded template, a chosen preset).
    void textsChanged();

protected:
    // Writes the finished template with its record.
    virtual bool store(const LabelPrintTemplateConfigEntity& tpl) = 0;
    // The stamps of a save at time now.
    virtual void stamp(LabelPrintTemplateConfigEntity& tpl, qint64 now) = 0;
    // Fills the state from a stored template.
    void load(LabelPrintTemplateConfigEntity tpl);
};
