#include "updater/release_client.hpp"

#include <optional>

#include "glib/callback.hpp"
#include "services/http_context.hpp"

namespace torvane::updater {

namespace {

using glib::adopt;
using glib::hand_to_callback;
using glib::take_from_callback;

constexpr gsize kChunkSize = 64 * 1024;

struct Transfer {
  std::weak_ptr<int> client_alive;
  glib::GObjectPtr<SoupSession> session;
  std::string url;
  int redirects = 0;
  std::size_t max_bytes = 0;
  bool is_download = false;
  DownloadEvents events;
  std::function<void(glib::Result<ReleaseResponse, Failure>)> done;
  glib::GObjectPtr<GCancellable> cancellable = adopt(g_cancellable_new());
  glib::GObjectPtr<SoupMessage> message;
  glib::GObjectPtr<GInputStream> stream;
  services::CancelTimer timer;
  bool started = false;
  std::string body;

  void finish(glib::Result<ReleaseResponse, Failure> outcome) {
    timer.stop();
    if (!client_alive.expired()) done(std::move(outcome));
  }

  void fail(std::string text) { finish(updater::fail(std::move(text))); }

  // A timeout shows up as a cancelled operation, so the timer is asked first; otherwise the user
  // would read about a cancellation nobody made.
  void fail(const GError* error) {
    if (timer.fired())
      fail("the release server did not answer in time");
    else
      fail(std::string(error->message));
  }

  // Events stop with the client, like the answers.
  void emit(nlohmann::json event) {
    if (!client_alive.expired()) events(event);
  }

  // Runs at the first chunk, or at the end of an empty body, so "Started" precedes every other
  // event and is sent once. The length is null when the server announces none, as with chunked
  // encoding.
  void send_started() {
    if (started || !is_download) return;
    started = true;
    SoupMessageHeaders* headers = soup_message_get_response_headers(message.get());
    nlohmann::json length = nullptr;
    if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH)
      length = soup_message_headers_get_content_length(headers);
    emit({{"event", "Started"}, {"data", {{"contentLength", length}}}});
  }
};

// Declared early because on_sent calls it again for each redirect, while send itself needs
// on_sent.
void send(std::unique_ptr<Transfer> transfer);

bool is_redirect(unsigned status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool is_success(unsigned status) { return status >= 200 && status <= 299; }

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
  auto transfer = take_from_callback<Transfer>(data);
  g_autoptr(GError) error = nullptr;
  g_autoptr(GBytes) chunk =
      g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
  if (!chunk) return transfer->fail(error);
  gsize size = 0;
  const auto* bytes = static_cast<const char*>(g_bytes_get_data(chunk, &size));
  // A chunk of zero bytes marks the end of the stream; an error would have given no chunk at all.
  if (size == 0) {
    if (transfer->is_download) {
      transfer->send_started();
      transfer->emit({{"event", "Finished"}, {"data", nullptr}});
    }
    const unsigned status = soup_message_get_status(transfer->message.get());
    return transfer->finish(ReleaseResponse{status, std::move(transfer->body)});
  }
  // Checked before appending, so the body never exceeds the cap. With the manifest's 1,048,576
  // bytes, a body of exactly that size passes and one more byte fails.
  if (transfer->body.size() + size > transfer->max_bytes)
    return transfer->fail("the download from " + transfer->url + " is larger than " +
                          std::to_string(transfer->max_bytes) + " bytes");
  transfer->body.append(bytes, size);
  if (transfer->is_download) {
    transfer->send_started();
    transfer->emit({{"event", "Progress"}, {"data", {{"chunkLength", size}}}});
  }
  // Both raw pointers are taken before the move, because argument evaluation order is unspecified
  // and `transfer` could already be empty. The moved Transfer keeps the objects alive.
  GInputStream* stream = transfer->stream.get();
  GCancellable* cancellable = transfer->cancellable.get();
  g_input_stream_read_bytes_async(stream, kChunkSize, G_PRIORITY_DEFAULT, cancellable, on_read,
                                  hand_to_callback(std::move(transfer)));
}

// The next hop of a redirect, when it may be followed.
std::optional<std::string> redirect_target(const Transfer& transfer, std::string& refusal) {
  SoupMessageHeaders* headers = soup_message_get_response_headers(transfer.message.get());
  const char* location = soup_message_headers_get_one(headers, "Location");
  // Returning nothing with `refusal` still empty means there is no Location to follow; a filled
  // `refusal` means the hop is forbidden.
  if (!location) return std::nullopt;
  // Location may be relative, so it is resolved against the current address before the scheme is
  // checked: "/v2/app" keeps the scheme and host and passes.
  g_autofree char* absolute =
      g_uri_resolve_relative(transfer.url.c_str(), location, G_URI_FLAGS_ENCODED, nullptr);
  if (!absolute || g_ascii_strncasecmp(absolute, "https://", 8) != 0) {
    refusal = "the release server redirected to an address that is not https";
    return std::nullopt;
  }
  // `redirects` counts hops already taken: with a limit of 5, the fifth is followed and the sixth
  // refused.
  if (transfer.redirects >= ReleaseClient::kMaxRedirects) {
    refusal = "the release server redirected too many times";
    return std::nullopt;
  }
  return std::string(absolute);
}

void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
  auto transfer = take_from_callback<Transfer>(data);
  g_autoptr(GError) error = nullptr;
  GInputStream* stream = soup_session_send_finish(SOUP_SESSION(source), result, &error);
  if (!stream) return transfer->fail(error);
  transfer->stream = adopt(stream);
  const unsigned status = soup_message_get_status(transfer->message.get());

  if (is_redirect(status)) {
    std::string refusal;
    if (auto target = redirect_target(*transfer, refusal)) {
      transfer->url = std::move(*target);
      ++transfer->redirects;
      // The same timer and cancellable go along, so the manifest's time limit covers all hops
      // together and does not restart.
      return send(std::move(transfer));
    }
    if (!refusal.empty()) return transfer->fail(std::move(refusal));
  }
  // A redirect status without a Location also ends here. A download turns it into a failure, while
  // a manifest request hands the bare status on, leaving its meaning to the caller.
  if (!is_success(status)) {
    if (transfer->is_download)
      return transfer->fail("Download request failed with status: " + std::to_string(status) + " " +
                            soup_message_get_reason_phrase(transfer->message.get()));
    return transfer->finish(ReleaseResponse{status, {}});
  }
  GCancellable* cancellable = transfer->cancellable.get();
  g_input_stream_read_bytes_async(stream, kChunkSize, G_PRIORITY_DEFAULT, cancellable, on_read,
                                  hand_to_callback(std::move(transfer)));
}

void send(std::unique_ptr<Transfer> transfer) {
  SoupMessage* message = soup_message_new("GET", transfer->url.c_str());
  // Reported at once, so for a first request `done` runs before the public method returns.
  if (!message) return transfer->fail("not a valid address: " + transfer->url);
  transfer->message = adopt(message);
  // Without this flag libsoup would follow redirects on its own, past the https check and the hop
  // limit.
  soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
  SoupSession* session = transfer->session.get();
  GCancellable* cancellable = transfer->cancellable.get();
  soup_session_send_async(session, message, G_PRIORITY_DEFAULT, cancellable, on_sent,
                          hand_to_callback(std::move(transfer)));
}

std::unique_ptr<Transfer> new_transfer(const std::weak_ptr<int>& alive, SoupSession* session,
                                       const std::string& url) {
  auto transfer = std::make_unique<Transfer>();
  transfer->client_alive = alive;
  transfer->session = glib::share(session);
  transfer->url = url;
  return transfer;
}

}  // namespace

// The timeout limits a stalled network operation, not the whole transfer, so a slow but steady
// download can take longer than 30 seconds.
ReleaseClient::ReleaseClient(GTlsDatabase* tls_database, const std::string& user_agent)
    : session_(adopt(soup_session_new_with_options("timeout", kIoTimeoutSeconds, "idle-timeout",
                                                   kIoTimeoutSeconds, "user-agent",
                                                   user_agent.c_str(), nullptr))) {
  if (tls_database) soup_session_set_tls_database(session_.get(), tls_database);
}

void ReleaseClient::fetch_manifest(
    const std::string& url, std::function<void(glib::Result<ReleaseResponse, Failure>)> done) {
  auto transfer = new_transfer(alive_, session_.get(), url);
  transfer->max_bytes = kManifestMaxBytes;
  transfer->done = std::move(done);
  transfer->timer.start(kManifestTimeoutMs, transfer->cancellable.get());
  send(std::move(transfer));
}

void ReleaseClient::download(const std::string& url, DownloadEvents events,
                             std::function<void(glib::Result<std::string, Failure>)> done) {
  auto transfer = new_transfer(alive_, session_.get(), url);
  transfer->max_bytes = kPackageMaxBytes;
  transfer->is_download = true;
  transfer->events = std::move(events);
  transfer->done = [done = std::move(done)](glib::Result<ReleaseResponse, Failure> outcome) {
    if (!outcome) return done(glib::Fail{std::move(outcome).error()});
    done(std::move(outcome->body));
  };
  send(std::move(transfer));
}

}  // namespace torvane::updater
