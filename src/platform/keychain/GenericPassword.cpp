/*
 * Stores, reads and removes secrets through libsecret's synchronous calls and turns each outcome
 * into an ItemResult. Adding and updating both begin with lookup, whose answer decides whether
 * store may run; reading is that lookup alone, and deleting goes straight to the keyring. No item
 * is remembered between calls. Each GError passes into an ErrorHolder, which frees it after
 * failure has copied its message.
 */
#include "keychain/GenericPassword.h"

#include <libsecret/secret.h>

#include <memory>

namespace keychain {
namespace {

const SecretSchema* schema() {
  // With SECRET_SCHEMA_NONE the schema's name takes part in matching, so changing the name would
  // hide items already stored. The entry with the null name ends the attribute list.
  static const SecretSchema genericPassword = {"org.orvel.GenericPassword",
                                               SECRET_SCHEMA_NONE,
                                               {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                               0,
                                               nullptr,
                                               nullptr,
                                               nullptr,
                                               nullptr,
                                               nullptr,
                                               nullptr,
                                               nullptr};
  return &genericPassword;
}

// The utf-8 attribute values of one item, alive for the duration of a call.
struct Attributes {
  explicit Attributes(const GenericPassword& item)
      : service(item.service.toUtf8()), account(item.account.toUtf8()) {}
  QByteArray service;
  QByteArray account;
};

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorHolder = std::unique_ptr<GError, ErrorFree>;

ItemResult failure(const GError* error) {
  // Errors of libsecret itself come from a service that answered; anything else
  // (no bus, no service on it) means there is no keyring to talk to.
  const bool serviceAnswered = error->domain == SECRET_ERROR;
  return {serviceAnswered ? Status::failed : Status::notAvailable, {}, QString::fromUtf8(error->message)};
}

ItemResult notFound() { return {Status::itemNotFound, {}, QStringLiteral("The item could not be found.")}; }

ItemResult lookup(const GenericPassword& item) {
  const Attributes attributes(item);
  GError* rawError = nullptr;
  // The last null ends the variable arguments, which must be pairs of name and value. A null
  // result without an error means that nothing matched, so the error is checked first.
  SecretValue* value = secret_password_lookup_binary_sync(schema(), nullptr, &rawError, "service",
                                                          attributes.service.constData(), "account",
                                                          attributes.account.constData(), nullptr);
  const ErrorHolder error(rawError);
  if (error) return failure(error.get());
  if (value == nullptr) return notFound();
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  // The bytes belong to the value, so they are copied before the unref. The explicit length keeps
  // zero bytes inside the data.
  ItemResult result{Status::success, QByteArray(bytes, static_cast<qsizetype>(length)), {}};
  secret_value_unref(value);
  return result;
}

ItemResult store(const GenericPassword& item, const QByteArray& data) {
  const Attributes attributes(item);
  // The label is only for display; lookups go by the attributes. Service "mail" and account "anna"
  // give "mail (anna)". Both are filled in by one arg call, so a "%2" inside the service stays as
  // it is.
  const QByteArray label = QStringLiteral("%1 (%2)").arg(item.service, item.account).toUtf8();
  SecretValue* value = secret_value_new(data.constData(), data.size(), "application/octet-stream");
  GError* rawError = nullptr;
  const gboolean stored = secret_password_store_binary_sync(
      schema(), SECRET_COLLECTION_DEFAULT, label.constData(), value, nullptr, &rawError, "service",
      attributes.service.constData(), "account", attributes.account.constData(), nullptr);
  secret_value_unref(value);
  const ErrorHolder error(rawError);
  if (error) return failure(error.get());
  if (!stored) return {Status::failed, {}, QStringLiteral("The keyring did not store the item.")};
  return {};
}

} // namespace

ItemResult secItemAdd(const GenericPassword& item, const QByteArray& data) {
  // A store with the same attributes would overwrite the old item, so the lookup has to come
  // first, and only itemNotFound leads on to the store.
  const ItemResult existing = lookup(item);
  if (existing.ok()) return {Status::duplicateItem, {}, QStringLiteral("The item already exists.")};
  if (existing.status != Status::itemNotFound) return existing;
  return store(item, data);
}

ItemResult secItemUpdate(const GenericPassword& item, const QByteArray& data) {
  const ItemResult existing = lookup(item);
  // store would create a missing item, so only a successful lookup may reach it.
  if (!existing.ok()) return {existing.status, {}, existing.message};
  return store(item, data);
}

ItemResult secItemCopyMatching(const GenericPassword& item) { return lookup(item); }

ItemResult secItemDelete(const GenericPassword& item) {
  const Attributes attributes(item);
  GError* rawError = nullptr;
  const gboolean removed =
      secret_password_clear_sync(schema(), nullptr, &rawError, "service", attributes.service.constData(),
                                 "account", attributes.account.constData(), nullptr);
  const ErrorHolder error(rawError);
  if (error) return failure(error.get());
  // False without an error means that no item matched.
  return removed ? ItemResult{} : notFound();
}

} // namespace keychain
