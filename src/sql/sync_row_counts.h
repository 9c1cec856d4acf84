#pragma once
// The rows of the sync table by direction: outgoing (not acknowledged yet) and incoming (not
// applied yet); the rows set aside (never to be sent or applied) are counted apart.
struct SyncRowCounts {
    int outgoing = 0;
    int incoming = 0;
    int setAside = 0;
};
