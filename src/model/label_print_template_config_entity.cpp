/*
 * Describes the label template and its positioned elements to the record schema, treating the two
 * members without a JSON form apart.
 */
#include "model/label_print_template_config_entity.h"

namespace {
std::string rectName() { return "Rect"; }
std::string imageName() { return "Image"; }
} // namespace

// rect and image go through unsupported() instead of KV_F, each with a function giving its type's
// name. It takes the function's address, hence the two small helpers above.
KV_RECORD_FIELDS(LabelPrintComponentsEntity, KV_F(height), KV_F(width), KV_F(x), KV_F(y), KV_F(type), KV_F(id),
                 KV_F(name), KV_F(size), KV_F(xMultiplication), KV_F(yMultiplication), KV_F(align), KV_F(isPrint),
                 ::kvjson::unsupported<Self>("rect", &rectName), ::kvjson::unsupported<Self>("image", &imageName))

KV_RECORD_FIELDS(LabelPrintTemplateConfigEntity, KV_F(id), KV_F(name), KV_F(shopId), KV_F(width), KV_F(height),
                 KV_F(interValue), KV_F(content), KV_F(intervalType), KV_F(createdAt), KV_F(updatedAt))
