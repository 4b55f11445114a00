#include "assistant/TokenManager.h"

#include "store/SettingsManager.h"

#include "foundation/Calendar.h"
#include "foundation/DateFormatter.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/SharedPerHome.h"
#include "foundation/UUID.h"

using foundation::Date;
using foundation::Error;
using foundation::logLine;
using foundation::Private;

namespace {

const QString recordType = QStringLiteral("Tokens");
const QString deletionKey = QStringLiteral("lastAccountDeletionDate");
constexpr int periodDays = 30;
constexpr int recentDeletionDays = 29;

// Whole calendar days from `from` to `to`, cut toward zero.
std::optional<int> daysBetween(Date from, Date to) {
  return foundation::Calendar::current().dateComponents({foundation::Calendar::Component::day}, from, to).day;
}

// A double as the platform prints one: "0.0", "1797000000.5".
QString doubleText(double value) {
  QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
  if (!text.contains('.') && !text.contains('e') && !text.contains("inf") && !text.contains("nan"))
    text += ".0";
  return text;
}

QString dateDescription(Date date) {
  foundation::DateFormatter formatter;
  formatter.setLocale(foundation::Locale("en_US_POSIX"));
  formatter.setTimeZone(foundation::TimeZone::gmt());
  formatter.setDateFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss Z"));
  return formatter.string(date);
}

} // namespace

const std::shared_ptr<TokenManager>& TokenManager::shared() {
  static foundation::SharedPerHome<TokenManager> instances([] { return std::make_shared<TokenManager>(); });
  return instances.get();
}

TokenManager::TokenManager(cloudkit::CKContainer container, kvstore::UbiquitousKeyValueStore& keyValueStore)
    : container_(std::move(container)), privateDatabase_(container_.privateCloudDatabase()),
      keyValueStore_(keyValueStore) {
  logLine("[DEBUG] Initialized TokenManager with container: ", container_.description());
}

void TokenManager::setUserID(const QString& id) {
  if (userID && *userID != id) {
    ++generation_;
    userRecordID_.reset();
    creatingRecord_ = false;
    tokenBalance = 0;
    lastResetDate = std::nullopt;
  }
  userID = id;
  logLine("[DEBUG] setUserID: ", Private(id));
}

std::optional<int> TokenManager::daysUntilReset() const {
  const auto reset = lastResetDate.get();
  if (!reset) return std::nullopt;
  const auto end =
      foundation::Calendar::current().dateByAdding(foundation::Calendar::Component::day, periodDays, *reset);
  if (!end) return std::nullopt;
  return daysBetween(Date::now(), *end);
}

void TokenManager::loadTokenBalance(LoadCompletion completion) {
  if (!userID || userID->isEmpty()) {
    logLine("[DEBUG] loadTokenBalance: Missing userID");
    completion(std::nullopt, std::nullopt);
    return;
  }
  if (userRecordID_) {
    logLine("[DEBUG] loadTokenBalance: Already loaded with recordID: ", userRecordID_->recordName,
            ", balance: ", tokenBalance.get());
    completion(tokenBalance.get(), std::nullopt);
    return;
  }
  const QString user = *userID;
  const std::weak_ptr<TokenManager> weak = weak_from_this();
  const quint64 generation = generation_;
  privateDatabase_.perform(
      cloudkit::CKQuery{recordType, QStringLiteral("userID"), user},
      [weak, generation, user, completion](const std::vector<cloudkit::CKRecord>& records,
                                           const std::optional<Error>& error) {
        const auto self = weak.lock();
        if (error) {
          logLine("[DEBUG] loadTokenBalance: Error querying tokens: ", error->description());
          completion(std::nullopt, error);
          return;
        }
        logLine("[DEBUG] loadTokenBalance: Found ", qint64(records.size()), " record(s) for userID ",
                Private(user));
        if (records.size() >= 2)
          logLine("[DEBUG] loadTokenBalance: WARNING: Duplicate token records found for userID ",
                  Private(user));
        if (!self || !self->isCurrent(generation)) {
          completion(std::nullopt, std::nullopt);
          return;
        }
        if (records.empty()) {
          logLine("[DEBUG] loadTokenBalance: No token record found, calling initializeNewUser");
          self->initializeNewUser(user);
          completion(std::nullopt, std::nullopt);
          return;
        }
        const cloudkit::CKRecord& record = records.front();
        self->userRecordID_ = record.recordID();
        self->tokenBalance = record.int64(QStringLiteral("tokenBalance")).value_or(0);
        self->lastResetDate = record.date(QStringLiteral("lastResetDate"));
        logLine("[DEBUG] loadTokenBalance: Loaded record ", record.recordID().recordName,
                " with balance: ", self->tokenBalance.get());
        self->checkAndResetTokenBalance();
        completion(self->tokenBalance.get(), std::nullopt);
      });
}

void TokenManager::initializeNewUser(const QString& user) {
  if (userRecordID_ || creatingRecord_) {
    logLine("[DEBUG] initializeNewUser: Already initialized, skipping.");
    return;
  }
  cloudkit::CKRecord record(recordType, cloudkit::CKRecordID{foundation::uuidString()});
  const qint64 profileCopy = SettingsManager::shared()->userSettings.get().tokenBalance;
  const std::optional<QJsonValue> stored = keyValueStore_.object(deletionKey);
  logLine("[DEBUG] initializeNewUser: deletionTimestamp = ", doubleText(stored ? stored->toDouble() : 0.0));

  const Date now = Date::now();
  qint64 balance = profileCopy >= 1 ? profileCopy : monthlyAllowance;
  Date resetDate = now;
  const Date deletion = Date::since1970(stored ? stored->toDouble() : 0.0);
  const std::optional<int> days = stored ? daysBetween(deletion, now) : std::nullopt;
  if (days && *days <= recentDeletionDays) {
    balance = 0;
    resetDate = deletion;
    logLine("[DEBUG] initializeNewUser: Recent deletion detected (", *days,
            " day(s) ago); setting balance to 0");
  } else {
    logLine("[DEBUG] initializeNewUser: No recent deletion; setting balance to ", balance);
  }
  tokenBalance = balance;
  lastResetDate = resetDate;
  record.set(QStringLiteral("userID"), user);
  record.set(QStringLiteral("tokenBalance"), balance);
  record.set(QStringLiteral("lastResetDate"), resetDate);

  creatingRecord_ = true;
  const std::weak_ptr<TokenManager> weak = weak_from_this();
  const quint64 generation = generation_;
  privateDatabase_.save(record, [weak, generation, balance](const std::optional<cloudkit::CKRecord>& saved,
                                                            const std::optional<Error>& error) {
    const auto self = weak.lock();
    if (!self || !self->isCurrent(generation)) return;
    self->creatingRecord_ = false;
    if (error || !saved) {
      logLine("[DEBUG] initializeNewUser: Error saving record: ",
              error ? error->localizedDescription() : QString());
      return;
    }
    self->userRecordID_ = saved->recordID();
    logLine("[DEBUG] initializeNewUser: New token record initialized with balance: ", balance);
  });
}

void TokenManager::checkAndResetTokenBalance() {
  const auto reset = lastResetDate.get();
  if (!reset) return;
  const auto days = daysBetween(*reset, Date::now());
  if (!days || *days < periodDays) return;
  tokenBalance = monthlyAllowance;
  lastResetDate = Date::now();
  updateTokenBalance(monthlyAllowance, [](bool success, const std::optional<Error>& error) {
    if (success)
      logLine("[DEBUG] checkAndResetTokenBalance: Token balance reset to 100,000.");
    else if (error)
      logLine("[DEBUG] checkAndResetTokenBalance: Error resetting token balance: ", error->description());
  });
}

void TokenManager::decreaseTokenBalance(qint64 amount, Completion completion) {
  charges_.push_back({amount, std::move(completion)});
  if (!chargeRunning_) runNextCharge();
}

void TokenManager::runNextCharge() {
  if (charges_.empty()) {
    chargeRunning_ = false;
    return;
  }
  chargeRunning_ = true;
  Charge charge = std::move(charges_.front());
  charges_.pop_front();
  const std::weak_ptr<TokenManager> weak = weak_from_this();
  const auto finish = [weak, completion = charge.completion](bool success,
                                                             const std::optional<Error>& error) {
    completion(success, error);
    if (const auto self = weak.lock()) self->runNextCharge();
  };
  // A charge only lowers the balance: a negative amount (a reply's usage
  // can carry any number) would raise it.
  if (charge.amount < 0) {
    const Error error{QStringLiteral("TokenManager"), 1,
                      QStringLiteral("A charge of %1 tokens is not made: a charge is never negative.")
                          .arg(charge.amount)};
    foundation::MainQueue::async([finish, error] { finish(false, error); });
    return;
  }
  // The balance would fall below 1; compared so that no amount overflows.
  if (charge.amount >= tokenBalance.get()) {
    showAlert = true;
    foundation::MainQueue::async([finish] { finish(false, std::nullopt); });
    return;
  }
  updateTokenBalance(tokenBalance.get() - charge.amount, finish);
}

void TokenManager::updateTokenBalance(qint64 newBalance, Completion completion) {
  if (!userRecordID_) {
    logLine("[DEBUG] updateTokenBalance: No recordID; cannot update.");
    completion(false, std::nullopt);
    return;
  }
  const std::weak_ptr<TokenManager> weak = weak_from_this();
  const quint64 generation = generation_;
  privateDatabase_.fetch(*userRecordID_, [weak, generation, newBalance,
                                          completion](const std::optional<cloudkit::CKRecord>& fetched,
                                                      const std::optional<Error>& error) {
    const auto self = weak.lock();
    if (error) {
      logLine("[DEBUG] updateTokenBalance: Error fetching record: ", error->description());
      completion(false, error);
      return;
    }
    if (!self || !self->isCurrent(generation)) {
      completion(false, std::nullopt);
      return;
    }
    if (!fetched) {
      logLine("[DEBUG] updateTokenBalance: Record not found.");
      completion(false, std::nullopt);
      return;
    }
    cloudkit::CKRecord record = *fetched;
    record.set(QStringLiteral("tokenBalance"), newBalance);
    const auto reset = self->lastResetDate.get();
    record.set(QStringLiteral("lastResetDate"),
               reset ? std::optional<cloudkit::CKRecordValue>(*reset) : std::nullopt);
    self->privateDatabase_.save(
        record, [weak, generation, newBalance, completion](const std::optional<cloudkit::CKRecord>& saved,
                                                           const std::optional<Error>& saveError) {
          const auto self = weak.lock();
          if (saveError || !saved) {
            logLine("[DEBUG] updateTokenBalance: Error saving record: ",
                    saveError ? saveError->description() : QString());
            completion(false, saveError);
            return;
          }
          if (!self || !self->isCurrent(generation)) {
            completion(false, std::nullopt);
            return;
          }
          self->tokenBalance = newBalance;
          self->userRecordID_ = saved->recordID();
          const auto& settingsManager = SettingsManager::shared();
          UserSettings settings = settingsManager->userSettings.get();
          settings.tokenBalance = newBalance;
          settingsManager->userSettings = settings;
          logLine("[DEBUG] updateTokenBalance: Updated token balance to ", newBalance);
          completion(true, std::nullopt);
        });
  });
}

void TokenManager::deleteAccount(Completion completion) {
  if (!userRecordID_) {
    logLine("[DEBUG] deleteAccount: No record to delete; userRecordID is nil.");
    completion(false, std::nullopt);
    return;
  }
  logLine("[DEBUG] deleteAccount: Attempting to delete record with ID: ", userRecordID_->recordName);
  const std::weak_ptr<TokenManager> weak = weak_from_this();
  const quint64 generation = generation_;
  privateDatabase_.deleteRecord(
      *userRecordID_, [weak, generation, completion](const std::optional<cloudkit::CKRecordID>& deleted,
                                                     const std::optional<Error>& error) {
        if (error) {
          logLine("[DEBUG] deleteAccount: Error deleting record: ", error->localizedDescription());
          completion(false, error);
          return;
        }
        logLine("[DEBUG] deleteAccount: Successfully deleted record: ",
                deleted ? deleted->recordName : QStringLiteral("nil"));
        const auto self = weak.lock();
        if (!self) return completion(true, std::nullopt);
        const Date now = Date::now();
        self->keyValueStore_.set(now.timeIntervalSince1970(), deletionKey);
        self->keyValueStore_.synchronize();
        if (self->isCurrent(generation)) self->userRecordID_.reset();
        logLine("[DEBUG] deleteAccount: Account deleted. Deletion timestamp stored: ", dateDescription(now));
        completion(true, std::nullopt);
      });
}

void TokenManager::clearDeletionTimestamp() {
  keyValueStore_.removeObject(deletionKey);
  keyValueStore_.synchronize();
  logLine("[DEBUG] clearDeletionTimestamp: Deletion timestamp cleared.");
}
