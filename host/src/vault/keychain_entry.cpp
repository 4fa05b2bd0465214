#include "vault/keychain_entry.hpp"

#include <libsecret/secret.h>

#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "glib/callback.hpp"

namespace torvane::vault {
namespace {

constexpr const char* kNoEntry = "No matching entry found in secure storage";
constexpr const char* kNotUtf8 = "Password cannot be UTF-8 encoded";
constexpr const char* kStillLocked = "the keychain is locked";

KeychainFailure unreachable(const GError* error) {
  return {KeychainFault::no_service,
          std::string("Couldn't access platform secure storage: ") + error->message};
}

KeychainFailure failure(KeychainFault fault, const std::string& detail) {
  return {fault, "Platform secure storage failure: " + detail};
}

// The service replies on the session bus; once it has left (or never was there), every call
// fails with one of these.
bool service_gone(const GError* error) {
  if (error->domain == G_IO_ERROR) return error->code == G_IO_ERROR_CLOSED;
  if (error->domain != G_DBUS_ERROR) return false;
  switch (error->code) {
    case G_DBUS_ERROR_SERVICE_UNKNOWN:
    case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
    case G_DBUS_ERROR_NO_REPLY:
    case G_DBUS_ERROR_DISCONNECTED:
    case G_DBUS_ERROR_NO_SERVER:
    case G_DBUS_ERROR_SPAWN_FAILED:
    case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
    case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
    case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
      return true;
    default:
      return false;
  }
}

// D-Bus texts may hold any character but NUL; the secret itself is bytes and may hold anything.
bool is_utf8(std::string_view text) {
  // The GLib check refuses NUL bytes, so the text is validated in the pieces between them: "a\0b"
  // is checked as "a" and then "b".
  while (true) {
    size_t nul = text.find('\0');
    std::string_view part = text.substr(0, nul);
    if (!g_utf8_validate_len(part.data(), part.size(), nullptr)) return false;
    if (nul == std::string_view::npos) return true;
    text.remove_prefix(nul + 1);
  }
}

// The request in flight, with the objects its steps have obtained so far. Handed to libsecret as
// callback data and taken back by the next step, so exactly one owner exists at any time.
struct Job {
  KeychainRequest request;
  KeychainRespond answer;
  SecretService* service = nullptr;
  GList* items = nullptr;
  SecretCollection* collection = nullptr;

  ~Job() {
    g_clear_object(&collection);
    g_list_free_full(items, g_object_unref);
    g_clear_object(&service);
  }

  void finish(KeychainAnswer outcome) { answer(std::move(outcome)); }
  void fail(KeychainFailure failure) { answer(glib::Fail{std::move(failure)}); }
  void fail(const GError* error) {
    if (g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED)) {
      fail(failure(KeychainFault::locked, error->message));
    } else if (service_gone(error)) {
      fail(unreachable(error));
    } else {
      fail(failure(KeychainFault::other, error->message));
    }
  }
  SecretItem* only_item() const { return SECRET_ITEM(items->data); }
  // Once an unlock prompt has closed, a request whose caller has stopped waiting changes nothing.
  bool given_up() const { return request.given_up && request.given_up(); }
};

using JobPtr = std::unique_ptr<Job>;

// A search matches every item holding these attributes, whatever else it holds: without an
// account, it also finds the provider's other accounts, which `first_account_only` then drops.
GHashTable* new_attributes(const KeychainRequest& request, bool with_application) {
  GHashTable* attributes = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
  g_hash_table_insert(attributes, g_strdup("service"), g_strdup(kServiceName));
  g_hash_table_insert(attributes, g_strdup("username"), g_strdup(request.user.c_str()));
  g_hash_table_insert(attributes, g_strdup("target"), g_strdup(kTarget));
  if (!request.account.empty()) {
    g_hash_table_insert(attributes, g_strdup(kAccountAttribute), g_strdup(request.account.c_str()));
  }
  if (with_application) {
    g_hash_table_insert(attributes, g_strdup("application"), g_strdup(kApplication));
  }
  return attributes;
}

// What a keychain manager lists: the client and its version, then target, service, user and
// (past the first) account.
std::string entry_label(const KeychainRequest& request) {
  std::string label = std::string(kApplication) + " v" TORVANE_VERSION " for target '" + kTarget +
                      "', service '" + kServiceName + "', user '" + request.user + "'";
  if (!request.account.empty()) label += ", account '" + request.account + "'";
  return label;
}

// The item's account attribute; none for a provider's first account.
std::optional<std::string> account_of(SecretItem* item) {
  g_autoptr(GHashTable) attributes = secret_item_get_attributes(item);
  const auto* account =
      static_cast<const char*>(g_hash_table_lookup(attributes, kAccountAttribute));
  if (account == nullptr) return std::nullopt;
  return std::string(account);
}

// The items of the first account: those that name no account.
GList* first_account_only(GList* items) {
  GList* kept = nullptr;
  for (GList* it = items; it != nullptr; it = it->next) {
    if (account_of(SECRET_ITEM(it->data))) {
      g_object_unref(it->data);
    } else {
      kept = g_list_prepend(kept, it->data);
    }
  }
  g_list_free(items);
  return g_list_reverse(kept);
}

// [{"account": id}], the first account first, then the others by id, each once.
bridge::Json account_list(const GList* items) {
  bool has_first = false;
  std::set<std::string> others;
  for (const GList* it = items; it != nullptr; it = it->next) {
    if (auto account = account_of(SECRET_ITEM(it->data))) {
      others.insert(std::move(*account));
    } else {
      has_first = true;
    }
  }
  bridge::Json list = bridge::Json::array();
  if (has_first) list.push_back({{"account", kFirstAccount}});
  for (const std::string& account : others) list.push_back({{"account", account}});
  return list;
}

// The length is passed explicitly, so a secret containing NUL bytes is stored whole.
SecretValue* new_secret_value(const std::string& secret) {
  return secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
}

std::string several_matches(const GList* items) {
  std::string text = "Entry is matched by " +
                     std::to_string(g_list_length(const_cast<GList*>(items))) + " credendials: ";
  for (const GList* it = items; it != nullptr; it = it->next) {
    if (it != items) text += ", ";
    text += g_dbus_proxy_get_object_path(G_DBUS_PROXY(it->data));
  }
  return text;
}

void on_written(GObject* source, GAsyncResult* result, gpointer data) {
  JobPtr job = glib::take_from_callback<Job>(data);
  g_autoptr(GError) error = nullptr;
  gboolean ok = SECRET_IS_ITEM(source)
                    ? secret_item_set_secret_finish(SECRET_ITEM(source), result, &error)
                    : secret_service_store_finish(SECRET_SERVICE(source), result, &error);
  if (ok) {
    job->finish(nullptr);
  } else {
    job->fail(error);
  }
}

void on_removed(GObject* source, GAsyncResult* result, gpointer data) {
  JobPtr job = glib::take_from_callback<Job>(data);
  g_autoptr(GError) error = nullptr;
  if (secret_item_delete_finish(SECRET_ITEM(source), result, &error)) {
    job->finish(nullptr);
  } else {
    job->fail(error);
  }
}

void read_secret(JobPtr job) {
  g_autoptr(SecretValue) value = secret_item_get_secret(job->only_item());
  if (value == nullptr) {
    job->fail(failure(KeychainFault::locked, kStillLocked));
    return;
  }
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  std::string secret(bytes, length);
  if (!is_utf8(secret)) {
    job->fail({KeychainFault::other, kNotUtf8});
    return;
  }
  job->finish(std::move(secret));
}

void write_secret(JobPtr job) {
  g_autoptr(SecretValue) value = new_secret_value(job->request.secret);
  if (job->items != nullptr) {
    SecretItem* item = job->only_item();
    secret_item_set_secret(item, value, nullptr, on_written,
                           glib::hand_to_callback(std::move(job)));
    return;
  }
  g_autoptr(GHashTable) attributes = new_attributes(job->request, true);
  std::string label = entry_label(job->request);
  SecretService* service = job->service;
  secret_service_store(service, nullptr, attributes, SECRET_COLLECTION_DEFAULT, label.c_str(),
                       value, nullptr, on_written, glib::hand_to_callback(std::move(job)));
}

void on_collection_unlocked(GObject*, GAsyncResult* result, gpointer data) {
  JobPtr job = glib::take_from_callback<Job>(data);
  g_autoptr(GError) error = nullptr;
  GList* unlocked = nullptr;
  secret_service_unlock_finish(job->service, result, &unlocked, &error);
  const bool done = unlocked != nullptr;
  g_list_free_full(unlocked, g_object_unref);
  if (error != nullptr) {
    job->fail(error);
  } else if (!done || job->given_up()) {
    job->fail(failure(KeychainFault::locked, kStillLocked));
  } else {
    write_secret(std::move(job));
  }
}

// A new item goes into the default collection. Unlocked here rather than inside the store, so
// that a caller who stopped waiting while the prompt was open gets nothing stored behind its back.
void on_collection(GObject*, GAsyncResult* result, gpointer data) {
  JobPtr job = glib::take_from_callback<Job>(data);
  g_autoptr(GError) error = nullptr;
  job->collection = secret_collection_for_alias_finish(result, &error);
  if (error != nullptr) {
    job->fail(error);
    return;
  }
  if (job->collection == nullptr || !secret_collection_get_locked(job->collection)) {
    write_secret(std::move(job));
    return;
  }
  GList* objects = g_list_append(nullptr, job->collection);
  SecretService* service = job->service;
  secret_service_unlock(service, objects, nullptr, on_collection_unlocked,
                        glib::hand_to_callback(std::move(job)));
  g_list_free(objects);
}

void create_secret(JobPtr job) {
  SecretService* service = job->service;
  secret_collection_for_alias(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr,
                              on_collection, glib::hand_to_callback(std::move(job)));
}

void on_found(GObject*, GAsyncResult* result, gpointer data) {
  JobPtr job = glib::take_from_callback<Job>(data);
  g_autoptr(GError) error = nullptr;
  job->items = secret_service_search_finish(job->service, result, &error);
  if (error != nullptr) {
    job->fail(error);
    return;
  }
  if (job->request.operation == KeychainOperation::list) {
    job->finish(account_list(job->items));
    return;
  }
  if (job->request.account.empty()) job->items = first_account_only(job->items);
  guint count = g_list_length(job->items);
  if (count > 1) {
    job->fail({KeychainFault::other, several_matches(job->items)});
    return;
  }
  // The search offered to unlock what it found: an item still locked means the prompt was
  // dismissed, and asking again would only raise another one.
  if (job->given_up() || (count == 1 && secret_item_get_locked(job->only_item()))) {
    job->fail(failure(KeychainFault::locked, kStillLocked));
    return;
  }
  KeychainOperation operation = job->request.operation;
  if (operation == KeychainOperation::write && count == 0) {
    create_secret(std::move(job));
  } else if (operation == KeychainOperation::write) {
    write_secret(std::move(job));
  } else if (count == 0) {
    job->fail({KeychainFault::no_entry, kNoEntry});
  } else if (operation == KeychainOperation::read) {
    read_secret(std::move(job));
  } else {
    SecretItem* item = job->only_item();
    secret_item_delete(item, nullptr, on_removed, glib::hand_to_callback(std::move(job)));
  }
}

void on_service(GObject*, GAsyncResult* result, gpointer data) {
  JobPtr job = glib::take_from_callback<Job>(data);
  g_autoptr(GError) error = nullptr;
  job->service = secret_service_get_finish(result, &error);
  if (job->service == nullptr) {
    job->fail(unreachable(error));
    return;
  }
  // Attributes stay readable in a locked keychain: a listing asks for no unlock.
  const KeychainOperation operation = job->request.operation;
  auto flags = static_cast<SecretSearchFlags>(
      SECRET_SEARCH_ALL | (operation == KeychainOperation::list ? 0 : SECRET_SEARCH_UNLOCK) |
      (operation == KeychainOperation::read ? SECRET_SEARCH_LOAD_SECRETS : 0));
  g_autoptr(GHashTable) attributes = new_attributes(job->request, false);
  SecretService* service = job->service;
  secret_service_search(service, nullptr, attributes, flags, nullptr, on_found,
                        glib::hand_to_callback(std::move(job)));
}

}  // namespace

void run_keychain_request(KeychainRequest request, KeychainRespond answer) {
  // Attribute values travel as C strings: a NUL would silently cut the user name short and
  // address another provider's entry.
  if (request.user.find('\0') != std::string::npos) {
    answer(glib::Fail{KeychainFailure{
        KeychainFault::other, "Attribute username is invalid: it contains a NUL character"}});
    return;
  }
  auto job = std::make_unique<Job>();
  job->request = std::move(request);
  job->answer = std::move(answer);
  secret_service_get(SECRET_SERVICE_OPEN_SESSION, nullptr, on_service,
                     glib::hand_to_callback(std::move(job)));
}

}  // namespace torvane::vault
