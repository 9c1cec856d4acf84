/*
 * Lists the till's fields; isAccept starts as 1, the accepting till.
 */
#include "model/terminal_info_entity.h"

KV_RECORD_FIELDS(TerminalInfoEntity, KV_F(id), KV_F(name), KV_F(macId), KV_F(isAccept))
