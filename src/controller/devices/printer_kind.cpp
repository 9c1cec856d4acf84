/*
 * Holds the table of how the set-up forms of the printer kinds differ, and translates between a
 * settings field and the text its drop-down works with. A kind or sub-type is looked up in the
 * table, and its rows are then narrowed to the connection type in use. For a settings row,
 * choiceRow() supplies the values on offer, valueOf() reads the field as text to compare with
 * them, and store() writes the picked text back. These three and isChoice() cover the same set of
 * rows, so a new settings row has to be added to all four.
 */
#include "controller/devices/printer_kind.h"
#include "model/enums.h"
#include "utils/utils.h"

namespace {
using R = PrinterRow;

PrinterChoice labelled(const char* value, const QString& shown) { return {QString::fromLatin1(value), shown}; }

// Builds choices whose value is the enum name and whose shown text is the enum's description; a
// name without a description still gets a choice, with an empty text.
template <class E> std::vector<PrinterChoice> byLabels(std::initializer_list<const char*> names)
{
    std::vector<PrinterChoice> out;
    for (const char* n : names)
        out.push_back({QString::fromLatin1(n), Utils::getEnumDesc<E>(QString::fromLatin1(n)).value_or(QString())});
    return out;
}

std::vector<PrinterChoice> noYes() { return {labelled("0", QStringLiteral("否")), labelled("1", QStringLiteral("是"))}; }

const std::vector<PrinterKindSpec>& specs()
{
    // Entries are filled by position, so they must follow the field order of PrinterKindSpec: two
    // neighbouring strings or flags swapped would still compile. The three flags after the preview
    // are needsCategory, copiesNameBeforeTest and testNeedsTemplateOnAdd. Being a local static,
    // the table is built on first use and stays put until the program ends, which lets callers
    // keep a pointer to an entry.
    static const std::vector<PrinterKindSpec> all = {
        {PrinterKind::cash, QStringLiteral("cash"), QStringLiteral("/device/manage/add-cash-printer"), QStringLiteral("/device/manage/edit-cash-printer"), QStringLiteral("添加小票打印机"), QStringLiteral("编辑小票打印机"), QStringLiteral("小票打印机"),
         QStringLiteral("小票打印机-"), QStringLiteral("normal"), QStringLiteral("请选择设备类型"), QString(),
         {R::width, R::connection, R::address, R::port, R::usbPrinter, R::name, R::printerNum, R::model, R::printSubOrder, R::autoCut, R::beep,
          R::printModel, R::feed},
         PrinterPreview::receipt, false, true, false, QStringLiteral("打印测试小票")},
        {PrinterKind::kitchen, QStringLiteral("kitchen"), QStringLiteral("/device/manage/add-kitchen-printer"), QStringLiteral("/device/manage/edit-kitchen-printer"), QStringLiteral("添加出品打印机"), QStringLiteral("编辑出品打印机"), QStringLiteral("出品打印机"),
         QStringLiteral("出品打印机-"), QStringLiteral("normal"), QStringLiteral("请选择打印设备"), QString(),
         {R::width, R::connection, R::address, R::port, R::usbPrinter, R::name, R::autoCut, R::feed, R::printerNum, R::model, R::fontSize, R::beep,
          R::categories},
         PrinterPreview::ticket, true, false, false, QStringLiteral("打印测试小票")},
        {PrinterKind::label, QStringLiteral("label"), QStringLiteral("/device/manage/add-label-printer"), QStringLiteral("/device/manage/edit-label-printer"), QStringLiteral("添加标签打印机"), QStringLiteral("编辑标签打印机"), QStringLiteral("标签打印机"),
         QStringLiteral("标签打印机-"), QStringLiteral("one"), QStringLiteral("请选择打印设备"), QStringLiteral("paper"),
         {R::template_, R::connection, R::address, R::port, R::usbPrinter, R::name, R::range, R::model},
         PrinterPreview::label, false, true, true, QStringLiteral("打印测试小票")},
        {PrinterKind::priceLabel, QStringLiteral("priceLabel"), QStringLiteral("/device/manage/add-label-price-printer"), QString(), QStringLiteral("添加标价签打印机"), QString(), QStringLiteral("标价签打印机"), QString(),
         QStringLiteral("one"), QString(), QStringLiteral("price"), {R::template_, R::usbPrinter, R::name}, PrinterPreview::template_, false, true,
         true, QStringLiteral("打印测试")},
    };
    return all;
}
} // namespace

const PrinterKindSpec& PrinterKindSpec::of(PrinterKind kind)
{
    for (const PrinterKindSpec& s : specs())
        if (s.kind == kind)
            return s;
    // A kind without an entry falls back to the first one, cash, so the caller gets a valid
    // reference in every case.
    return specs().front();
}

// The comparison is exact and case-sensitive; an unknown sub-type gives nothing rather than the
// cash fallback of of().
std::optional<PrinterKind> PrinterKindSpec::ofSubType(const QString& subType)
{
    for (const PrinterKindSpec& s : specs())
        if (s.subType == subType)
            return s.kind;
    return std::nullopt;
}

bool PrinterKindSpec::shows(PrinterRow row, const QString& connectionType)
{
    // Only the address, port and installed-printer rows depend on the connection. With a type that
    // is neither "network" nor "usb" all three are hidden and the other rows remain.
    switch (row) {
    case R::address:
    case R::port:
        return connectionType == QLatin1String("network");
    case R::usbPrinter:
        return connectionType == QLatin1String("usb");
    default:
        return true;
    }
}

bool PrinterKindSpec::isChoice(PrinterRow row)
{
    // True for the rows answered from a fixed list of choices. The others, such as the name, the
    // template or the categories, are filled in by other means and get no choices from
    // choiceRow().
    switch (row) {
    case R::width:
    case R::printerNum:
    case R::model:
    case R::printSubOrder:
    case R::autoCut:
    case R::beep:
    case R::printModel:
    case R::feed:
    case R::fontSize:
    case R::range:
        return true;
    default:
        return false;
    }
}

QString PrinterKindSpec::labelOf(PrinterRow row, PrinterKind kind)
{
    // There is no default case, so a compiler that warns about unhandled enum values can point out
    // a new row that lacks a label.
    switch (row) {
    case R::template_: return QStringLiteral("选择模板");
    case R::width: return QStringLiteral("设备尺寸");
    case R::connection: return QStringLiteral("设备类型");
    case R::address: return QStringLiteral("设备地址");
    case R::port: return QStringLiteral("设备端口");
    case R::usbPrinter: return QStringLiteral("选择设备");
    case R::name: return QStringLiteral("设备名称");
    case R::printerNum: return QStringLiteral("打印份数");
    case R::model:
        return kind == PrinterKind::cash ? QStringLiteral("商品模式") : kind == PrinterKind::kitchen ? QStringLiteral("出品模式") : QStringLiteral("模式");
    case R::printSubOrder: return QStringLiteral("打印子订单");
    case R::autoCut: return QStringLiteral("自动切刀");
    case R::beep: return QStringLiteral("提示音");
    case R::printModel: return QStringLiteral("打印模式");
    case R::feed: return QStringLiteral("尾部留空");
    case R::fontSize: return QStringLiteral("字体规格");
    case R::range: return QStringLiteral("打印范围");
    case R::categories: return QStringLiteral("商品分类");
    }
    return {};
}

PrinterChoiceRow PrinterKindSpec::choiceRow(PrinterRow row) const
{
    // Starts with the label alone; a row that is not a choice leaves the switch with an empty hint
    // and no choices.
    PrinterChoiceRow c{labelOf(row, kind), {}, {}};
    switch (row) {
    case R::width:
        c.hint = QStringLiteral("请选择设备尺寸");
        // The values must be spelled as valueOf() writes the field: a width of 80 reads back as
        // "80" and so matches the second choice.
        c.choices = {labelled("58", QStringLiteral("58mm")), labelled("80", QStringLiteral("80mm"))};
        break;
    case R::printerNum:
        c.hint = QStringLiteral("请选择打印份数");
        for (const char* n : {"1", "2", "3", "4"})
            c.choices.push_back(labelled(n, QString::fromLatin1(n)));
        break;
    case R::model:
        c.hint = QStringLiteral("请选择");
        // Each list contains the model its kind starts with on an add page ("normal" for cash and
        // kitchen, "one" for label), so a fresh form shows a selection instead of the hint.
        c.choices = kind == PrinterKind::cash      ? byLabels<PrinterModel>({"normal", "category"})
                    : kind == PrinterKind::kitchen ? byLabels<PrinterModel>({"normal", "category", "one"})
                                                   : byLabels<PrinterModel>({"one", "share"});
        break;
    case R::printSubOrder:
        c.hint = QStringLiteral("请选择");
        c.choices = noYes();
        break;
    case R::autoCut:
        c.hint = QStringLiteral("自动切刀");
        c.choices = noYes();
        break;
    case R::beep:
        c.hint = QStringLiteral("提示音");
        c.choices = noYes();
        break;
    case R::printModel:
        c.hint = QStringLiteral("打印模式");
        c.choices = {labelled("0", QStringLiteral("快速")), labelled("1", QStringLiteral("兼容"))};
        break;
    case R::feed:
        c.hint = QStringLiteral("尾部留空");
        // The steps are not continuous: after 5 comes 8, so a stored 6 matches no choice.
        for (const char* n : {"0", "1", "2", "3", "4", "5", "8"})
            c.choices.push_back(labelled(n, QString::fromLatin1(n) + QStringLiteral(" 行")));
        break;
    case R::fontSize:
        c.hint = QStringLiteral("请选择");
        c.choices = byLabels<FontSizeType>({"size2", "size3", "size4"});
        break;
    case R::range:
        c.hint = QStringLiteral("打印范围");
        c.choices = {labelled("all", QStringLiteral("所有商品")), labelled("takeaway", QStringLiteral("外卖商品"))};
        break;
    default:
        break;
    }
    return c;
}

QString PrinterKindSpec::valueOf(const PrinterDeviceInfoEntity& s, PrinterRow row)
{
    switch (row) {
    case R::width: return QString::number(s.width);
    case R::printerNum: return QString::number(s.printerNum);
    case R::model: return s.model;
    case R::printSubOrder: return QString::number(s.printSubOrder);
    case R::autoCut: return QString::number(s.autoCut);
    case R::beep: return QString::number(s.beep);
    case R::printModel: return QString::number(s.printModel);
    case R::feed: return QString::number(s.feed);
    case R::fontSize: return s.fontSize;
    case R::range: return s.range;
    // Rows without a drop-down have no settings text to compare and read as empty.
    default: return {};
    }
}

void PrinterKindSpec::store(PrinterDeviceInfoEntity& s, PrinterRow row, const QString& value)
{
    // Converted once for the numeric rows. Text that is not a number converts to 0, which does no
    // harm to the model, font size and range rows, as they take the text itself.
    const qint64 n = value.toLongLong();
    switch (row) {
    case R::width: s.width = n; break;
    case R::printerNum: s.printerNum = n; break;
    case R::model: s.model = value; break;
    case R::printSubOrder: s.printSubOrder = n; break;
    case R::autoCut: s.autoCut = n; break;
    case R::beep: s.beep = n; break;
    case R::printModel: s.printModel = n; break;
    case R::feed: s.feed = n; break;
    case R::fontSize: s.fontSize = value; break;
    // An empty choice is stored as "all", so the range field is never left blank by this call.
    case R::range: s.range = value.isEmpty() ? QStringLiteral("all") : value; break;
    default: break;
    }
}
