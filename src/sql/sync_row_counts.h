#pragma once
// The rows of the sync table by direction: outgoing (not acknowledged yet) and incoming (not
// applied yet).
struct SyncRowCounts {
    int outgoing = 0;
    int incoming = 0;
};
