/*
 * Answers the web view's requests for the document's files from the asset table. Each request is
 * resolved first, then a GTask decompresses the entry on a worker thread, and the completion
 * callback finishes the request with the bytes or an error. The task carries the request as its
 * source object and the table entry as its data, which is all that both later steps need.
 */
#include "assets/scheme_handler.hpp"

#include <libsoup/soup.h>

#include <string>

#include "assets/document_policy.hpp"

namespace torvane::assets {

namespace {

// Does not take over the caller's reference to `data`; the stream holds its own for as long as it
// is being read.
void finish_with_asset(WebKitURISchemeRequest* request, GBytes* data,
                       std::string_view content_type) {
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(data);
  g_autoptr(WebKitURISchemeResponse) response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(data)));
  webkit_uri_scheme_response_set_content_type(response, std::string(content_type).c_str());

  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy",
                              std::string(kContentSecurityPolicy).c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
}

// Unresolved paths and damaged assets both arrive here and share the NOT_FOUND code, so only the
// text tells them apart.
void finish_with_error(WebKitURISchemeRequest* request, const std::string& text) {
  g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, text.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
}

const EmbeddedAsset& task_asset(GTask* task) {
  return *static_cast<const EmbeddedAsset*>(g_task_get_task_data(task));
}

// Decompression of the main module takes milliseconds; it runs on a worker so the window
// keeps painting while the document loads.
void decompress_in_thread(GTask* task, gpointer, gpointer, GCancellable*) {
  // The worker only reads the entry and leaves the request alone; WebKit calls wait for
  // on_decompressed.
  const EmbeddedAsset& asset = task_asset(task);
  auto bytes = decompress(asset);
  if (!bytes) {
    // The path is a string_view with no promised terminating NUL, hence the explicit length.
    g_task_return_new_error(task, G_IO_ERROR, G_IO_ERROR_INVALID_DATA, "asset %.*s is damaged",
                            static_cast<int>(asset.path.size()), asset.path.data());
    return;
  }
  // g_bytes_new copies, since `bytes` dies with this function. The destroy notify frees the result
  // if nobody collects it.
  g_task_return_pointer(task, g_bytes_new(bytes->data(), bytes->size()),
                        reinterpret_cast<GDestroyNotify>(g_bytes_unref));
}

// GTask calls this back in the main context where the task was created. Propagating the pointer
// hands its ownership to `data`; when that is null, `error` is set.
void on_decompressed(GObject* source, GAsyncResult* result, gpointer) {
  auto* request = WEBKIT_URI_SCHEME_REQUEST(source);
  g_autoptr(GError) error = nullptr;
  g_autoptr(GBytes) data = static_cast<GBytes*>(g_task_propagate_pointer(G_TASK(result), &error));
  if (data) {
    finish_with_asset(request, data, content_type_for(task_asset(G_TASK(result)).path));
  } else {
    finish_with_error(request, error->message);
  }
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto& table = *static_cast<const AssetTable*>(user_data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto resolved = table.resolve(path ? path : "");
  if (!resolved) {
    finish_with_error(request, std::string("asset not found: ") + (path ? path : ""));
    return;
  }
  // The task keeps a reference to the request until the callback has run, and the thread run keeps
  // the task itself alive after this local reference is dropped.
  g_autoptr(GTask) task = g_task_new(request, nullptr, on_decompressed, nullptr);
  // No destroy notify, because the entry belongs to the table's storage and not to the task.
  g_task_set_task_data(task, const_cast<EmbeddedAsset*>(resolved->asset), nullptr);
  g_task_run_in_thread(task, decompress_in_thread);
}

}  // namespace

void serve_asset_table(WebKitWebContext* context, const AssetTable& table) {
  webkit_web_context_register_uri_scheme(context, kSchemeName, on_scheme_request,
                                         const_cast<AssetTable*>(&table), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kSchemeName);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kSchemeName);
}

}  // namespace torvane::assets
