#pragma once
// The template editor's state, shared by its canvas, paper panel, palette and property drawer.
// Components are shared objects: the canvas outlines the very object that is current, the
// toolbar and the drawer find the first component with the current one's id, and the drawer
// and the preview work on JSON copies.
#include "common/observable.h"
#include "model/label_print_template_config_entity.h"
#include <memory>
#include <vector>

using LabelComponentPtr = std::shared_ptr<LabelPrintComponentsEntity>;

class LabelTemplateEditorState {
public:
    // The component the toolbar and the drawer act on (a fresh one, with an empty id, at first).
    Observable<LabelComponentPtr> currentComponent{std::make_shared<LabelPrintComponentsEntity>()};
    // The template; its content is only filled in by a save or a preview (componentList holds
    // the components while editing).
    Observable<LabelPrintTemplateConfigEntity> templateConfig;
    Observable<std::vector<LabelComponentPtr>> componentList;
    Observable<int> model{0}; // 0 a preset size, 1 a custom size
    Observable<QString> presetSize{QStringLiteral("40 x 30")};
};
