#pragma once
// One sign-in's sync ends here, whichever way the sign-in ends (sign-out, an HTTP 401, the
// socket's "tokenFail", a shop switch, a terminal reset, the end of a shift): the engine's queue
// is cancelled, the upload in flight and its resend timer stop, what the sync table still has to
// write is written now, and the socket closes with nothing held for sending. The stored rows stay;
// the next sign-in's start-up replays them under its own sign, once it is known that the data
// belongs to its shop. Nothing held in memory reaches the next sign-in.
//
// The end is no failure: it is an information line of the log (why names what happened, as a
// clause: "the shift was handed over"), never an entry of the backend's error log.
#include <QString>
#include <qcoro/qcorotask.h>

namespace SignInSync {
void end(const QString& why);
// Ends the sign-in once the pushed record being applied is done (its rows and its acceptance
// written), nothing new starting meanwhile: used where the tables are emptied right after, so
// nothing of the old sign-in is written into them afterwards.
QCoro::Task<void> settle(QString why);
// Registers end() as the SignInEnd handler that the HTTP client calls on a 401.
void install();
} // namespace SignInSync
