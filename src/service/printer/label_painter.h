#pragma once
// The drawing of a label template: one painter serves the template editor's preview, the list's
// thumbnails and the printed bitmap. Each component is drawn at its stored numbers (design
// units: a pixel on screen, a dot on paper), the caller choosing the surface's scale, the
// background and any clipping. Text is 26 x size units in our CJK font, one font size per line,
// black at 87 %, wrapped to the component's width; a line runs from x to x + width; a bar code
// is Code 128 over the component's width.
#include "model/label_print_template_config_entity.h"
#include <QImage>
#include <QString>
#include <vector>

class QPainter;
struct KitchenPrintEntity;
struct GoodsCartEntity;
struct GoodsInfoEntity;
struct PrintContext;

// The texts a label shows, one per data kind.
struct LabelValues {
    QString orderNo, goodsName, goodsPrice, goodsMemberPrice, goodsNumber, goodsUnit, goodsSku, orderTime, barcode;

    // The text of a component's kind; "" for kinds without text ("line", "barcode", unknown).
    QString textOf(const LabelPrintComponentsEntity& c) const;

    // A kitchen label of one cart line: per portion ("3/5") when portion and total are given.
    // Throws when the ticket has no time.
    static LabelValues kitchen(const PrintContext& ctx, const KitchenPrintEntity& ticket, const GoodsCartEntity& line,
                               int portion = 0, int total = 0);
    // A price tag of a goods item's first SKU.
    static LabelValues priceTag(const PrintContext& ctx, const GoodsInfoEntity& goods);
    // The sample label of the editor and previews (a missing member price shows 66.66, a missing
    // unit "kg", the bar code a fixed sample number).
    static LabelValues preview(const PrintContext& ctx, const KitchenPrintEntity& sample, const GoodsCartEntity& line);
    static QString sampleBarcode() { return QStringLiteral("138878989345"); }
};

class LabelPainter {
public:
    static constexpr unsigned kInk = 0xDD000000; // black at 87 %

    LabelPainter(std::vector<LabelPrintComponentsEntity> content, LabelValues values, int barcodeHeight = 70);
    // Draws every component in list order onto the painter (origin: the label's top-left corner).
    void paint(QPainter& p) const;

    // The template on white paper at 8 dots per millimetre, as the label printer prints it.
    static QImage render(const LabelPrintTemplateConfigEntity& tpl, const LabelValues& values);

private:
    std::vector<LabelPrintComponentsEntity> m_content;
    LabelValues m_values;
    int m_barcodeHeight;
};
