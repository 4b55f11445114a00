#pragma once
// The signed-in user's monthly allowance of AI tokens: one "Tokens" record
// (fields "userID", "tokenBalance", "lastResetDate") in the private record
// database, found by the user identifier, created for a new user, charged for
// every chat turn, set back to the full allowance at the first load 30 days
// or more after its last reset, and deleted on request. A deletion is
// remembered under "lastAccountDeletionDate" in the key-value store; a record
// made again within 30 days of it starts at 0 tokens.
//
// One shared instance; published state changes on the main thread only.
// Charges run one after another, each from the balance the previous one
// stored. A new user identifier forgets the record, balance and reset date of
// the previous one.

#include "cloudkit/CKContainer.h"
#include "foundation/Date.h"
#include "foundation/Error.h"
#include "kvstore/UbiquitousKeyValueStore.h"
#include "ui/ObservableObject.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class TokenManager : public ui::ObservableObject, public std::enable_shared_from_this<TokenManager> {
public:
  using LoadCompletion = std::function<void(const std::optional<qint64>& balance,
                                            const std::optional<foundation::Error>& error)>;
  using Completion = std::function<void(bool success, const std::optional<foundation::Error>& error)>;

  static constexpr qint64 monthlyAllowance = 100000;

  static const std::shared_ptr<TokenManager>& shared(); // one per home (foundation/SharedPerHome.h)
  explicit TokenManager(
      cloudkit::CKContainer container = cloudkit::CKContainer::defaultContainer(),
      kvstore::UbiquitousKeyValueStore& keyValueStore = kvstore::UbiquitousKeyValueStore::defaultStore());

  ui::Published<qint64> tokenBalance{0};
  ui::Published<std::optional<foundation::Date>> lastResetDate{std::nullopt};
  ui::Published<bool> showAlert{false};
  // The Sign in with Apple identifier as last given; absent until then.
  std::optional<QString> userID;

  void setUserID(const QString& id);
  // Whole days from now to the reset date + 30 days; none without a reset date.
  std::optional<int> daysUntilReset() const;
  void loadTokenBalance(LoadCompletion completion);
  // Refused, (false, none), when the balance would fall below 1; refused
  // with an error when `amount` is negative.
  void decreaseTokenBalance(qint64 amount, Completion completion);
  void updateTokenBalance(qint64 newBalance, Completion completion);
  void checkAndResetTokenBalance();
  void deleteAccount(Completion completion);
  void clearDeletionTimestamp();

  const std::optional<cloudkit::CKRecordID>& recordID() const { return userRecordID_; }

private:
  struct Charge {
    qint64 amount;
    Completion completion;
  };
  void initializeNewUser(const QString& userID);
  void runNextCharge();
  // Whether a callback begun at `generation` still belongs to the current user.
  bool isCurrent(quint64 generation) const { return generation == generation_; }

  cloudkit::CKContainer container_;
  cloudkit::CKDatabase privateDatabase_;
  kvstore::UbiquitousKeyValueStore& keyValueStore_;
  std::optional<cloudkit::CKRecordID> userRecordID_;
  quint64 generation_ = 0;
  bool creatingRecord_ = false;
  std::deque<Charge> charges_;
  bool chargeRunning_ = false;
};
