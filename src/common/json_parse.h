#pragma once
// Decoding JSON text that comes from outside the program: backend replies, socket payloads, the
// customer-display window's arguments and messages, stored JSON columns read back, files. Such
// text may nest lists and objects no deeper than kMaxJsonDepth: copying, printing and freeing a
// value recurse once per level, and 20,000 levels overflow the stack. Deeper text is refused
// before any value is built.
#include "common/json.h"
#include <string>

inline constexpr int kMaxJsonDepth = 64;

// A decoded text, or why it was refused (error empty on success).
struct JsonParseResult {
    std::optional<Json> value;
    std::string error;
    bool tooDeep = false;
};
// Never throws.
JsonParseResult parseJsonChecked(std::string_view text);
JsonParseResult parseJsonChecked(const QString& text);

// Whether text is JSON within that nesting, without building its value.
bool isJsonText(std::string_view text);

// The value, or nullopt when the text is not JSON or nests too deep.
inline std::optional<Json> readJson(std::string_view text) { return parseJsonChecked(text).value; }
inline std::optional<Json> readJson(const QString& text) { return parseJsonChecked(text).value; }
