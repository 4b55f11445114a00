#pragma once

namespace eventkit {

// Access to one entity type. On Linux it is `fullAccess` when the store folder
// of that type can be opened (created where it is ours) for reading and
// writing, `denied` otherwise; tests inject any status (EventStore.h).
enum class AuthorizationStatus { notDetermined, restricted, denied, fullAccess, writeOnly };

} // namespace eventkit
