// The quick new-goods dialog's rules: the unit a goods library's unit text stands for, and
// which keys are a scanner's code.
#include "controller/goods/quick_goods_entry.h"
#include "service/keyboard_service.h"
#include "support/test_env.h"
#include <QtCore/qnamespace.h>

namespace {
std::vector<UnitInfoEntity> units(std::initializer_list<const char*> names)
{
    std::vector<UnitInfoEntity> out;
    for (const char* n : names)
        out.push_back(UnitInfoEntity::fromJson({{"id", n}, {"name", n}}));
    return out;
}
} // namespace

TEST(QuickGoodsEntryTest, TheUnitOfALibraryRecord)
{
    struct Case {
        std::vector<UnitInfoEntity> units;
        const char* library;
        const char* unit;
    };
    const std::vector<Case> cases{
        {units({"克", "千克", "袋"}), "千克", "千克"}, // exact, though "克" comes first and is contained
        {units({"克", "千克", "袋"}), "袋装", "袋"},
        {units({"克", "千克", "袋"}), "每千克", "千克"}, // the longest name contained
        {units({"个", "瓶"}), "箱", "个"},             // none contained: the first
        {units({}), "袋", ""},
        {units({"个", "瓶"}), "", "个"},  // a record without a unit name: the first
        {units({"个", "瓶"}), "  ", "个"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuickGoodsEntry::unitFor(c.units, QString::fromUtf8(c.library)), QString::fromUtf8(c.unit)) << c.library;
}

TEST(QuickGoodsEntryTest, OnlyAScannersBurstIsACode)
{
    auto digitsAt = [](QuickGoodsEntry& e, const QString& digits, qint64 start, qint64 gap) {
        qint64 t = start;
        for (QChar ch : digits) {
            EXPECT_FALSE(e.key(KeyEvent::down(ch.unicode(), QString(ch)).at(t), 0));
            t += gap;
        }
        return t;
    };
    const qint64 fast = 10, slow = KeyboardService::scanKeyGapMs + 50;
    QuickGoodsEntry scanner;
    qint64 t = digitsAt(scanner, "2900001000017", 1000, fast);
    EXPECT_EQ(scanner.key(KeyEvent::down(Qt::Key_Return).at(t), 0), std::optional<QString>("2900001000017"));

    // Typed by hand into a price field: no code.
    QuickGoodsEntry typing;
    t = digitsAt(typing, "125", 1000, slow);
    EXPECT_FALSE(typing.key(KeyEvent::down(Qt::Key_Return).at(t + slow), 0));

    // A typed digit before a scan does not join it; a pause before Enter ends the burst.
    QuickGoodsEntry mixed;
    t = digitsAt(mixed, "9", 1000, slow);
    t = digitsAt(mixed, "6901234", t + slow, fast);
    EXPECT_EQ(mixed.key(KeyEvent::down(Qt::Key_Enter, {}, true).at(t), 0), std::optional<QString>("6901234"));
    t = digitsAt(mixed, "6901234", t + slow, fast);
    EXPECT_FALSE(mixed.key(KeyEvent::down(Qt::Key_Return).at(t + slow), 0));

    // Backspace is the focused field's: it only ends a burst.
    QuickGoodsEntry back;
    t = digitsAt(back, "690", 1000, fast);
    EXPECT_FALSE(back.key(KeyEvent::down(Qt::Key_Backspace).at(t), 0));
    EXPECT_FALSE(back.key(KeyEvent::down(Qt::Key_Return).at(t + fast), 0));

    // An Enter with no digit at all since the last Enter: an empty code, which is looked up and refused.
    QuickGoodsEntry none;
    EXPECT_EQ(none.key(KeyEvent::down(Qt::Key_Return).at(1000), 0), std::optional<QString>(QString()));
    t = digitsAt(none, "6901234", 2000, fast);
    EXPECT_EQ(none.key(KeyEvent::down(Qt::Key_Return).at(t), 0), std::optional<QString>("6901234"));
    EXPECT_EQ(none.key(KeyEvent::down(Qt::Key_Return).at(t + slow), 0), std::optional<QString>(QString())) << "a second Enter";
}
