#pragma once
// What a pushed record must be before a handler keeps anything of it: of this till's shop (and a
// record of this till itself, of this terminal), with ids that are ids, texts no longer than the
// till can show, amounts that are amounts, and every value of the shape its record reads (the
// tolerant readers would keep a wrong one as a silent default). A record that fails is refused
// whole, by its reason; a record these rules cannot read at all (content that is no JSON map) is
// left to its handler, whose failure is retried.
#include "common/json.h"
#include "common/text_bound.h"
#include <QString>
#include <vector>

namespace PushedRecordCheck {

// The one bound on a text (TextBound): no name, remark or address of a pushed record is longer.
constexpr qsizetype kMaxTextChars = TextBound::kMaxChars;
// An id is a short word: a 32-digit hexadecimal id, a numeric id or a backend's code.
constexpr qsizetype kMaxIdChars = 64;

// Reads a content as its handler's record does and writes it back: what the handler keeps.
using Written = Json (*)(const Json& content);
template <class E> Json writtenAs(const Json& content) { return E::fromJson(content).toJson(); }

// How one type of record is checked beyond what every record is.
struct Rule {
    Written written = nullptr;                 // null: its content is read as a plain map
    std::vector<const char*> notNegative = {}; // amounts, sizes and capacities never below 0
    // A list of rows inside the record (a goods' SKUs): how each is read, and its own amounts.
    const char* listKey = nullptr;
    Written listWritten = nullptr;
    std::vector<const char*> listNotNegative = {};
    std::vector<const char*> idKeys = {"id"}; // present ids that must be ids
    // A key whose value arrives as JSON text and is decoded by the handler (a label's components).
    const char* jsonTextKey = nullptr;
    enum class Own { none, shop, terminal };
    Own own = Own::none; // the content's "id" names this shop, or this till
    const char* terminalKey = nullptr; // the key naming the till a row belongs to (a device's "deviceId")
    // A "closed" order: its amounts checked as a paid order's (OnlineOrderCheck), and the
    // cashier told when a paid online order is refused.
    enum class Paid { no, online, relayed };
    Paid paid = Paid::no;
};

// Who this till is; an empty one is not known yet (nothing is compared with it).
struct Mine {
    QString shopId;
    QString terminalId;
};

// "" when the id may be used; else what is wrong with it.
QString idProblem(const QString& id);

// Why a record is refused ("" when its handler may take it); paidAmounts: a paid order's
// amounts are wrong (the cashier is told of an online one).
struct Refusal {
    QString why;
    bool paidAmounts = false;
};
// content is the record's decoded content map.
Refusal problem(const QString& recordId, const QString& route, const Json& content, const Rule& rule, const Mine& mine);

// The text of a JSON value that names an id (a text or a whole number); "" for anything else.
QString idText(const Json& v);

} // namespace PushedRecordCheck
