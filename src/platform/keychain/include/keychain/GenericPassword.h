#pragma once
// Generic-password keychain items: data kept under a service and an account.
//
// On Linux the items live in the user's default keyring of the Secret Service
// (gnome-keyring, KWallet and others), reached through libsecret, under the
// schema "org.orvel.GenericPassword" with the attributes "service" and
// "account". The calls block until the service answers, as the keychain's do;
// the service may show its own unlock prompt. Item data never reaches a log
// line or an error message.

#include <QByteArray>
#include <QString>

namespace keychain {

enum class Status {
  success,
  itemNotFound,
  duplicateItem,
  notAvailable, // no Secret Service could be reached
  failed,       // the service refused or failed; see the message
};

struct GenericPassword {
  QString service;
  QString account;
};

struct ItemResult {
  Status status = Status::success;
  QByteArray data; // the item's data, for secItemCopyMatching
  QString message; // why the call failed; empty on success
  bool ok() const { return status == Status::success; }
};

// Adds a new item; duplicateItem when one exists for the service and account.
ItemResult secItemAdd(const GenericPassword& item, const QByteArray& data);
// Replaces the data of an existing item; itemNotFound when there is none.
ItemResult secItemUpdate(const GenericPassword& item, const QByteArray& data);
// The item's data; itemNotFound when there is none.
ItemResult secItemCopyMatching(const GenericPassword& item);
// Removes the item; itemNotFound when there is none.
ItemResult secItemDelete(const GenericPassword& item);

} // namespace keychain
