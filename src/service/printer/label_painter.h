#pragma once
// The drawing of a label template: one painter serves the template editor's preview, the list's
// thumbnails and the printed bitmap. Each component is drawn at its stored numbers (design
// units: a pixel on screen, a dot on paper), the caller choosing the surface's scale, the
// background and any clipping. Text is 26 x size units in our CJK font, one font size per line,
// black at 87 %, wrapped to the component's width; a line runs from x to x + width; a bar code
// is Code 128 over the component's width.
#include "model/label_print_template_config_entity.h"
#include <QImage>
#include <QSize>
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
    // The unit a price tag names: its SKU's own, else the goods' (a SKU without a unit of its
    // own is sold in the goods' unit).
    static QString priceTagUnit(const GoodsInfoEntity& goods);
    // The sample label of the editor and previews (a missing member price shows 66.66, a missing
    // unit "kg"), with the editor's sample bar code.
    static LabelValues preview(const PrintContext& ctx, const KitchenPrintEntity& sample, const GoodsCartEntity& line, QString barcode);
};

class LabelPainter {
public:
    static constexpr unsigned kInk = 0xDD000000; // black at 87 %
    // The paper sizes a label printer takes (mm) and the gap between labels. The editor refuses
    // a template outside them; one from elsewhere is drawn clamped into them, so a bad size
    // never makes an empty or a huge picture.
    static constexpr int kMinWidthMm = 10, kMaxWidthMm = 120;
    static constexpr int kMinHeightMm = 10, kMaxHeightMm = 300;
    static constexpr int kMinGapMm = 0, kMaxGapMm = 20;
    static bool sizeInRange(qint64 widthMm, qint64 heightMm);
    static bool gapInRange(qint64 gapMm);
    // The template with its size (and gap) clamped into the ranges above.
    static LabelPrintTemplateConfigEntity clamped(LabelPrintTemplateConfigEntity tpl);
    // Its paper at that many pixels (or dots) per millimetre, clamped.
    static QSize paperSize(const LabelPrintTemplateConfigEntity& tpl, int unitsPerMm);

    LabelPainter(std::vector<LabelPrintComponentsEntity> content, LabelValues values, int barcodeHeight = 70);
    // Draws every component in list order onto the painter (origin: the label's top-left corner).
    void paint(QPainter& p) const;

    // The template on white paper at 8 dots per millimetre, as the label printer prints it (its
    // size clamped).
    static QImage render(const LabelPrintTemplateConfigEntity& tpl, const LabelValues& values);

private:
    std::vector<LabelPrintComponentsEntity> m_content;
    LabelValues m_values;
    int m_barcodeHeight;
};
