/*
 * Keeps a label template under edit and turns it into a stored one. componentList is the working
 * set of components, and previewTemplate() gathers it into a copy of templateConfig for a preview
 * or a save. The toolbar and the property drawer find their target by id through currentIndex(),
 * because the current component may be a detached copy. The field texts are kept beside the parsed
 * numbers; saveTemplate() parses the texts again, checks them, then calls the subclass's stamp()
 * and store() in that order.
 */
#include "controller/labels/label_template_editor_controller.h"
#include "controller/shared/name_limit.h"
#include "common/clock.h"
#include "common/navigator.h"
#include "controller/labels/label_geometry.h"
#include "controller/labels/label_template_changes.h"
#include "model/enums.h"
#include "service/core/logger_service.h"
#include "service/printer/label_painter.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QRegularExpression>
#include <algorithm>

namespace {
// The text a new component shows in its box.
QString startName(const QString& kind)
{
    if (kind == QLatin1String("orderNo"))
        return QStringLiteral("NO.001");
    if (kind == QLatin1String("goodsPrice"))
        return QStringLiteral("88.88");
    if (kind == QLatin1String("goodsMemberPrice"))
        return QStringLiteral("66.66");
    if (kind == QLatin1String("goodsNumber"))
        return QStringLiteral("11");
    if (kind == QLatin1String("goodsUnit"))
        return QStringLiteral("kg");
    if (kind == QLatin1String("orderTime"))
        return Clock::current().now().toString(QStringLiteral("MM-dd HH:mm"));
    return Utils::getEnumDesc<LabelComponentType>(kind).value_or(QString());
}

// A whole number typed into a field, or the default when it is none. Digits too many for a
// number stand for a million, beyond every range, so that the save refuses them with its toast
// rather than storing the default.
qint64 numberOr(const QString& text, qint64 fallback)
{
    // "45" gives 45 and "-5" gives -5; an empty text or "4a" gives the fallback; twenty nines
    // overflow qint64, match the pattern below and give 1000000.
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (ok)
        return v;
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch() ? 1000000 : fallback;
}

LabelComponentPtr copyOf(const LabelPrintComponentsEntity& c)
{
    auto copy = std::make_shared<LabelPrintComponentsEntity>(LabelPrintComponentsEntity::fromJson(c.toJson()));
    // The rectangle is carried over directly, so the copy keeps its place on the canvas whatever
    // the stored fields say.
    copy->rect = c.rect;
    return copy;
}
} // namespace

const QStringList& LabelTemplateEditorController::presetSizes()
{
    static const QStringList sizes{QStringLiteral("40 x 30"), QStringLiteral("40 x 60"), QStringLiteral("50 x 30"), QStringLiteral("75 x 40")};
    return sizes;
}

void LabelTemplateEditorController::add(const QString& kind)
{
    auto c = std::make_shared<LabelPrintComponentsEntity>();
    c->type = kind;
    // A data kind doubles as its own id, which is why delComponent() can be called with a kind
    // name; texts and lines get a fresh id so that several can be told apart.
    c->id = LabelTemplateChanges::isDataKind(kind) ? kind : Utils::uuid();
    c->name = startName(kind);
    c->align = QStringLiteral("left");
    c->rect = kind == QLatin1String("barcode") ? LabelGeometry::newBarcodeRect() : LabelGeometry::newComponentRect(state.templateConfig.get().width);
    state.componentList.update([&](std::vector<LabelComponentPtr>& list) { list.push_back(c); });
    // The list and currentComponent now share one object, so a toolbar change to the listed
    // component is a change to the current one too.
    state.currentComponent.set(c);
}

void LabelTemplateEditorController::delComponent(const QString& kind)
{
    // Without this check an empty id would remove all components that have none.
    if (kind.isEmpty())
        return;
    state.componentList.update([&](std::vector<LabelComponentPtr>& list) { std::erase_if(list, [&](const LabelComponentPtr& c) { return c->id == kind; }); });
}

bool LabelTemplateEditorController::hasKind(const QString& kind) const
{
    const auto& list = state.componentList.get();
    return std::any_of(list.begin(), list.end(), [&](const LabelComponentPtr& c) { return c->type == kind; });
}

std::optional<int> LabelTemplateEditorController::currentIndex() const
{
    // The search goes by id and not by pointer, as openProperties() puts a copy in
    // currentComponent that is not in the list. After a deletion currentComponent still holds the
    // removed component, and the lookup then gives nothing.
    const QString id = state.currentComponent.get() ? state.currentComponent.get()->id : QString();
    if (id.isEmpty())
        return std::nullopt;
    const auto& list = state.componentList.get();
    for (int i = 0; i < int(list.size()); ++i)
        if (list[size_t(i)]->id == id)
            return i;
    return std::nullopt;
}

void LabelTemplateEditorController::moveCurrent(int dx, int dy)
{
    const auto i = currentIndex();
    if (!i)
        return;
    LabelPrintComponentsEntity& c = *state.componentList.get()[size_t(*i)];
    c.rect.translate(dx * LabelGeometry::kMoveStep, dy * LabelGeometry::kMoveStep);
    // The component was changed through its pointer, which the list itself does not see, so
    // refresh() has to follow.
    state.componentList.refresh();
}

void LabelTemplateEditorController::stepCurrentSize(int direction)
{
    const auto i = currentIndex();
    if (!i)
        return;
    LabelPrintComponentsEntity& c = *state.componentList.get()[size_t(*i)];
    // With no next size the size, the multiplications and the rectangle all stay as they were;
    // otherwise the three have to change together.
    const auto next = LabelGeometry::stepFrom(c.size, direction);
    if (!next)
        return;
    c.size = *next;
    const auto m = LabelGeometry::multiplicationsOf(*next);
    c.xMultiplication = m.x;
    c.yMultiplication = m.y;
    c.rect = LabelGeometry::resized(c.rect, *next);
    state.componentList.refresh();
}

void LabelTemplateEditorController::deleteCurrent()
{
    if (!currentIndex())
        return;
    delComponent(state.currentComponent.get()->id);
}

void LabelTemplateEditorController::beginDrag(const LabelComponentPtr& c)
{
    if (c)
        state.currentComponent.set(c);
}

bool LabelTemplateEditorController::drop(const LabelComponentPtr& c, const QPointF& windowCorner)
{
    const auto& tpl = state.templateConfig.get();
    // The corner is checked against the paper before the rectangle is touched, so a refused drop
    // leaves the component where it was.
    if (!c || !LabelGeometry::dropAccepted(windowCorner, tpl.width, tpl.height))
        return false;
    c->rect = LabelGeometry::dropRect(c->rect, windowCorner);
    state.componentList.refresh();
    return true;
}

bool LabelTemplateEditorController::openProperties()
{
    const auto i = currentIndex();
    if (!i)
        return false;
    // Drawer edits go to this copy, so the list keeps the old component until confirmProperties().
    // The setCopy methods dereference currentComponent without a check, and with no copy made they
    // would edit the listed component itself, so a true result from here must come first.
    LabelComponentPtr copy = copyOf(*state.componentList.get()[size_t(*i)]);
    textController = copy->name;
    state.currentComponent.set(copy);
    return true;
}

void LabelTemplateEditorController::setCopyName(const QString& text)
{
    textController = text;
    state.currentComponent.get()->name = text;
    state.currentComponent.refresh();
}

void LabelTemplateEditorController::setCopySize(double size)
{
    LabelPrintComponentsEntity& c = *state.currentComponent.get();
    c.size = size;
    const auto m = LabelGeometry::multiplicationsOf(size);
    c.xMultiplication = m.x;
    c.yMultiplication = m.y;
    c.rect = LabelGeometry::resized(c.rect, size);
    state.currentComponent.refresh();
}

void LabelTemplateEditorController::setCopyAlign(const QString& align)
{
    state.currentComponent.get()->align = align;
    state.currentComponent.refresh();
}

void LabelTemplateEditorController::setCopyIsPrint(qint64 isPrint)
{
    state.currentComponent.get()->isPrint = isPrint;
    state.currentComponent.refresh();
}

void LabelTemplateEditorController::confirmProperties()
{
    const auto i = currentIndex();
    if (!i)
        return;
    const LabelComponentPtr copy = state.currentComponent.get();
    // The setCopy methods leave the id alone, so the copy returns to the place it was taken from.
    // After this the list and currentComponent share one object again.
    state.componentList.update([&](std::vector<LabelComponentPtr>& list) { list[size_t(*i)] = copy; });
}

void LabelTemplateEditorController::choosePreset(const QString& preset)
{
    // "40 x 60" splits into "40" and "60"; a text that does not give exactly two parts leaves
    // everything unchanged.
    const QStringList parts = preset.split(QStringLiteral(" x "));
    if (parts.size() != 2)
        return;
    state.presetSize.set(preset);
    widthController = parts[0];
    heightController = parts[1];
    state.templateConfig.update([&](LabelPrintTemplateConfigEntity& t) {
        t.width = numberOr(parts[0], 0);
        t.height = numberOr(parts[1], 0);
    });
    Q_EMIT textsChanged();
}

void LabelTemplateEditorController::setWidthText(const QString& text)
{
    widthController = text;
    // An emptied field makes the live width 0 while typing, where saveTemplate() takes 40 from the
    // same text.
    state.templateConfig.update([&](LabelPrintTemplateConfigEntity& t) { t.width = numberOr(text, 0); });
}

void LabelTemplateEditorController::setHeightText(const QString& text)
{
    heightController = text;
    state.templateConfig.update([&](LabelPrintTemplateConfigEntity& t) { t.height = numberOr(text, 0); });
}

void LabelTemplateEditorController::setModel(int model)
{
    state.model.set(model);
    // Model 1 stands for a typed size and other values for the preset list, as in load(). Going
    // back to the list with "50" and "30" typed picks the preset "50 x 30".
    if (model == 1) {
        state.presetSize.set(QString());
        return;
    }
    const QString typed = widthController + QStringLiteral(" x ") + heightController;
    if (presetSizes().contains(typed)) {
        choosePreset(typed);
    } else {
        // The typed size stays; the list shows its hint.
        state.presetSize.set(QString());
    }
}

void LabelTemplateEditorController::setNameText(const QString& text)
{
    nameController = text;
    state.templateConfig.update([&](LabelPrintTemplateConfigEntity& t) { t.name = text; });
}

void LabelTemplateEditorController::setGapText(const QString& text)
{
    interValueController = text;
    state.templateConfig.update([&](LabelPrintTemplateConfigEntity& t) { t.interValue = numberOr(text, 2); });
}

LabelPrintTemplateConfigEntity LabelTemplateEditorController::previewTemplate()
{
    // applySave() changes the listed components themselves, so it has to run before they are
    // copied below.
    for (const LabelComponentPtr& c : state.componentList.get())
        LabelGeometry::applySave(*c);
    LabelPrintTemplateConfigEntity copy = LabelPrintTemplateConfigEntity::fromJson(state.templateConfig.get().toJson());
    copy.content.clear();
    // The components are copied by value, so later edits on the canvas do not reach the returned
    // template.
    for (const LabelComponentPtr& c : state.componentList.get())
        copy.content.push_back(*c);
    return copy;
}

QCoro::Task<bool> LabelTemplateEditorController::saveTemplate()
{
    ToastUtils::showLoading();
    const qint64 now = Clock::current().nowMs();
    LabelPrintTemplateConfigEntity tpl = previewTemplate();
    // The texts are parsed anew because the live values fall back to 0: emptied fields are saved
    // as 40 by 30 with a gap of 2, while a typed "0" stays 0 and meets the range checks.
    tpl.width = numberOr(widthController, 40);
    tpl.height = numberOr(heightController, 30);
    tpl.interValue = numberOr(interValueController, 2);
    tpl.name = nameController.isEmpty() ? kDefaultName : nameController;
    tpl.shopId = LabelTemplateChanges::signedInShopId();
    // Every refusal takes the busy mask down, or the page could not be touched again.
    auto refuse = [](const QString& message) {
        ToastUtils::dismiss();
        ToastUtils::toastError(message);
        return false;
    };
    // A size no label printer takes is refused here rather than stored and sent to every till.
    if (!LabelPainter::sizeInRange(tpl.width, tpl.height))
        co_return refuse(QStringLiteral("纸张宽度须在%1-%2mm、高度须在%3-%4mm之间")
                             .arg(LabelPainter::kMinWidthMm)
                             .arg(LabelPainter::kMaxWidthMm)
                             .arg(LabelPainter::kMinHeightMm)
                             .arg(LabelPainter::kMaxHeightMm));
    if (NameLimit::tooLong(tpl.name))
        co_return refuse(NameLimit::tooLongText());
    if (!LabelPainter::gapInRange(tpl.interValue))
        co_return refuse(QStringLiteral("标签间隙须在%1-%2mm之间").arg(LabelPainter::kMinGapMm).arg(LabelPainter::kMaxGapMm));
    if (tpl.shopId.isEmpty()) {
        LoggerService::log(QStringLiteral("label template not saved: no signed-in shop"));
        co_return refuse(QStringLiteral("保存失败"));
    }
    // The stamps come after the last check and before store(), so that what is written carries
    // them.
    stamp(tpl, now);
    if (!store(tpl))
        co_return refuse(QStringLiteral("保存失败"));
    ToastUtils::dismiss();
    // The state takes the finished template only once store() has succeeded; after a refusal the
    // texts and components are still there for another try.
    state.templateConfig.set(tpl);
    if (Navigator* nav = Navigator::find())
        nav->back();
    co_return true;
}

void LabelTemplateEditorController::load(LabelPrintTemplateConfigEntity tpl)
{
    widthController = QString::number(tpl.width);
    heightController = QString::number(tpl.height);
    interValueController = QString::number(tpl.interValue);
    nameController = tpl.name;
    const QString size = widthController + QStringLiteral(" x ") + heightController;
    if (presetSizes().contains(size)) {
        state.presetSize.set(size);
        state.model.set(0);
    } else {
        state.model.set(1);
    }
    // The ids must be in place before the components are copied into the list, or currentIndex()
    // could not find those without one.
    LabelTemplateChanges::giveIds(tpl);
    std::vector<LabelComponentPtr> list;
    for (LabelPrintComponentsEntity& c : tpl.content) {
        c.rect = LabelGeometry::loadRect(c);
        list.push_back(std::make_shared<LabelPrintComponentsEntity>(c));
    }
    state.componentList.set(std::move(list));
    state.templateConfig.set(std::move(tpl));
    Q_EMIT textsChanged();
}
