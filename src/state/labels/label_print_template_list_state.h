#pragma once
// The template list: the templates shown (presets first), and the presets of its type.
#include "common/json.h"
#include "common/observable.h"
#include "model/label_print_template_config_entity.h"
#include <vector>

class LabelPrintTemplateListState {
public:
    Observable<std::vector<LabelPrintTemplateConfigEntity>> templateList;
    std::vector<Json> presetList;
    Observable<bool> loading{false};
};
