/*
 * Looks up the registered dialogs in the shared registry by interface type.
 */
#include "controller/goods_choice/goods_choice_dialogs.h"
#include "common/registry.h"

GoodsChoiceDialogs* GoodsChoiceDialogs::find() { return Registry::instance().find<GoodsChoiceDialogs>(); }
