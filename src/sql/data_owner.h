#pragma once
// The shop the local database belongs to, kept in the database itself (a one-row table beside
// the catalogue), so that a sign-in to another shop is recognised from the data even after a
// sign-out has cleared the preferences. Written at each completed shop choice.
#include <QString>
#include <optional>

namespace DataOwner {
// The owning shop's id; nothing when none was recorded (a new or an older database) or the
// table cannot be read (logged).
std::optional<QString> shopId();
// Records the owner; false (logged) when it cannot be written.
bool setShopId(const QString& shopId);
} // namespace DataOwner
