#pragma once
// What a pushed record must be before a handler keeps anything of it: of this till's shop (and a
// record of this till itself, of this terminal), with ids that are ids, every value of the kind
// its field is (a text a text without control characters, a number a number within what its
// column and readers hold, a flag 0 or 1), amounts that are amounts, and what its screen or table
// needs. A record that fails is refused whole, by its reason; a display text beyond the bound is
// cut and the record kept. A record these rules cannot read at all (content that is no JSON map)
// is left to its handler, whose failure is retried.
#include "common/json.h"
#include "common/text_bound.h"
#include <QString>
#include <vector>

namespace PushedRecordCheck {

// The one bound on a text (TextBound): a longer name or remark is cut to it, a longer id refused.
constexpr qsizetype kMaxTextChars = TextBound::kMaxChars;
// An id is a short word: a 32-digit hexadecimal id, a numeric id or a backend's code.
constexpr qsizetype kMaxIdChars = 64;
// No amount of a trillion or more: larger ones are noise.
constexpr double kLargestAmount = 1e12;
// The widest integer most fields are read into (flags, counts, sorts, minutes).
constexpr double kLargestInt = 2147483647;
// The largest price and stock figure a goods keeps, as a typed one (FigureBound).
constexpr double kMaxPrice = 99999999.99;
constexpr double kMaxStock = 99999999;

// Reads a content as its handler's record does and writes it back: what the handler keeps.
using Written = Json (*)(const Json& content);
template <class E> Json writtenAs(const Json& content) { return E::fromJson(content).toJson(); }

// Where in a record: its keys joined by ".", each list's rows as "[]" ("skuList[].salePrice").
// A number there must lie within min and max (both included), and be a number even where its
// field takes any value.
struct Range {
    const char* path;
    double min;
    double max;
    bool whole = false; // a count, where the field takes any value
};
// A text there must be one of these words.
struct Words {
    const char* path;
    std::vector<const char*> words;
};

// How one type of record is checked beyond what every record is. By default a number of a real
// field is at least 0 and below kLargestAmount, of an integer field (not a time) at least 0 and
// at most kLargestInt, a time (a key ending in "At" or "Time") within the years 1970 to 9999.
struct Rule {
    Written written = nullptr; // null: its content is read as a plain map
    // A list of rows inside the record (a goods' SKUs) that its record reads on its own.
    const char* listKey = nullptr;
    Written listWritten = nullptr;
    std::vector<const char*> idKeys = {"id"}; // present ids that must be ids
    // A key whose value arrives as JSON text and is decoded by the handler (a label's components).
    const char* jsonTextKey = nullptr;
    enum class Own { none, shop, terminal };
    Own own = Own::none; // the content's "id" names this shop, or this till
    const char* terminalKey = nullptr; // the key naming the till a row belongs to (a device's "deviceId")
    // Amounts checked as a paid order's (OnlineOrderCheck): an online or relayed "closed" order
    // (the cashier told when a paid online order is refused), or a table batch stored as placed.
    enum class Paid { no, online, relayed, subOrder };
    Paid paid = Paid::no;
    std::vector<Range> ranges = {};            // numbers narrower than their field's kind, or of any field
    std::vector<const char*> mayBeNegative = {}; // numbers that may be below 0
    bool anySign = false;                        // every number may be below 0 (an order's refund rows)
    std::vector<Words> words = {};
    // What an "add" or "patch" must carry (a text not blank, a list not empty).
    std::vector<const char*> required = {};
    // What an "add" or "patch" must carry, empty or not (an order's lines: a table just opened
    // has none yet).
    std::vector<const char*> present = {};
    // A setting: every route stores it ("delete" too), so every route is checked whole.
    bool setting = false;
    // A rule no declaration says (the shape of a setting's texts): "" or what is wrong.
    QString (*more)(const Json& content) = nullptr;
};

// Who this till is; an empty one is not known yet.
struct Mine {
    QString shopId;
    QString terminalId;
};

// "" when the id may be used; else what is wrong with it.
QString idProblem(const QString& id);

// Why a record is refused ("" when its handler may take it); paidAmounts: a paid order's
// amounts are wrong (the cashier is told of an online one); cut: the content with its long
// display texts cut, which the handler takes instead (none when nothing was cut).
struct Refusal {
    QString why;
    bool paidAmounts = false;
    std::optional<Json> cut;
};
// content is the record's decoded content map.
Refusal problem(const QString& recordId, const QString& route, const Json& content, const Rule& rule, const Mine& mine);

// The text of a JSON value that names an id (a text or a whole number); "" for anything else.
QString idText(const Json& v);

// Texts of "HH:mm-HH:mm" each (a setting's business hours).
QString businessHoursProblem(const Json& content);

} // namespace PushedRecordCheck
