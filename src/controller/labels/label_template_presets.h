#pragma once
// The two built-in "paper" templates the list offers beside the shop's own. They live in memory
// only: never stored, edited or deleted; a copy of one is an ordinary template.
#include "common/json.h"
#include "model/label_print_template_config_entity.h"
#include <vector>

namespace LabelTemplatePresets {
// The shop id the presets carry.
inline QString presetShopId() { return QStringLiteral("5f0c9a2e7b3d4e61a8c2d4f6b1e3a597"); }
// Preset 1 then preset 2, as JSON maps (empty unless the type is "paper").
std::vector<Json> forType(const QString& type);
// Whether a template is a preset (its id contains "ys_").
bool isPreset(const LabelPrintTemplateConfigEntity& tpl);
} // namespace LabelTemplatePresets
