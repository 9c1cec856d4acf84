#pragma once
// This till as bound to the shop. isAccept 1 marks the accepting till, which handles pushed
// online orders and prints what other tills close.
#include "model/base/record_schema.h"

struct TerminalInfoEntity {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> macId;
    qint64 isAccept = 1;

    KV_RECORD(TerminalInfoEntity)
};
