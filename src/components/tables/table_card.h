#pragma once
// The tile of one table wherever tables are shown or offered (the floor, the move, merge and
// place-order dialogs): a header strip coloured by the table's state with its name and
// guests/capacity, over a body with the order's amount and the time since the party sat down
// (occupied), or the free or reserved glyph. It draws only; frames and taps are the caller's.
// It keeps only what it shows, so a floor of many tiles is set again cheaply, and its picture:
// a drawing of the window only copies it, and it is painted again only when the figures shown,
// the time or the size changed.
#include "model/order_entity.h"
#include "model/table_info_entity.h"
#include <QColor>
#include <QFont>
#include <QImage>
#include <QStaticText>
#include <QWidget>
#include <optional>

class QPainter;

class TableCard : public QWidget {
    Q_OBJECT
public:
    TableCard(TableInfoEntity table, std::optional<OrderEntity> order, QWidget* parent = nullptr);

    const TableInfoEntity& table() const { return m_table; }
    void setData(TableInfoEntity table, std::optional<OrderEntity> order);
    // When a changed tile paints its new picture: at its next drawing, or when its owner calls
    // render() (a floor of many tiles spreads their pictures over turns of the event loop).
    enum class Redraw { atDrawing, byOwner };
    // The same with the order read in place (null: none); false when nothing shown changed.
    bool setData(const TableInfoEntity& table, const OrderEntity* order, Redraw redraw = Redraw::atDrawing);
    // Whether the picture no longer shows the tile's figures, time or size.
    bool stale() const;
    // Paints the picture again and asks for a drawing of this tile alone.
    void render();
    // The texts the tile shows now: name, guests/capacity, then the amount and the time
    // (occupied, the time empty before the first whole second).
    QStringList shownTexts() const;

    // What the tile shows, for tests and the accessibility text.
    static QColor stripColor(const TableInfoEntity& table, const std::optional<OrderEntity>& order);
    static QString guestsText(const TableInfoEntity& table, const std::optional<OrderEntity>& order);
    // "¥" and the amount cut to whole cents, without trailing zeros.
    static QString amountText(double payAmount);
    // The time since the party's opening, "HH时MM分" ("" before the first whole second).
    static QString elapsedText(const OrderEntity& order, qint64 nowMs);

protected:
    void paintEvent(QPaintEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    // Everything the tile draws but the time, which is read at drawing.
    struct Face {
        QColor strip;
        QString name, guests, status, amount;
        bool hasOrder = false;
        qint64 openTime = 0;
        bool operator==(const Face&) const = default;
    };
    static Face faceOf(const TableInfoEntity& table, const OrderEntity* order);
    static QColor stripOf(const TableInfoEntity& table, const OrderEntity* order);
    static QString guestsOf(const TableInfoEntity& table, const OrderEntity* order);
    QString elapsedNow() const;
    static QString elapsedSince(qint64 openMs, qint64 nowMs);
    void paintPicture();
    void paintFace(QPainter& p, const QString& elapsed);

    TableInfoEntity m_table;
    Face m_face;
    // The strip's name (cut to fit) and guests as laid out for a width and font.
    struct Strip {
        qreal width = -1;
        QFont font;
        QString name, guests;
        QStaticText nameText, guestsText;
    } m_strip;
    struct Laid {
        QString text;
        QFont font;
        QStaticText laidOut;
    } m_amount;
    QString m_elapsed; // the time as last set, to tell a changed minute
    // What the tile shows: painted for its size, pixel ratio, figures and time.
    struct Picture {
        QImage pixels;
        qreal dpr = 0;
        QString elapsed;
        bool current = false; // false once the figures changed
    } m_picture;
};
