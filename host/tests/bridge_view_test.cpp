// The bridge inside a real web view (run inside headless-session.sh): calls from the document
// origin are served, calls from any other page are refused, and event channels reach the page
// in order.
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "app/gobject_ptr.hpp"
#include "bridge/page_scripts.hpp"
#include "bridge/web_bridge.hpp"

namespace torvane::bridge {
namespace {

class BridgeInView : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!g_getenv("TORVANE_IN_SESSION") || !gtk_init_check(nullptr, nullptr)) {
      GTEST_SKIP() << "needs the display of headless-session.sh";
    }
    registry_.add_command(
        "echo", [](const Json& args, Respond respond) { respond(Outcome::success(args)); });
    registry_.add_command("stream", [this](const Json& args, Respond respond) {
      std::string error;
      auto id = read_channel_arg(args, "stream", "onEvent", error);
      if (!id) return respond(Outcome::failure(error));
      EventChannel channel(page_, *id);
      for (int i = 0; i < 3; ++i) channel.send({{"event", "Progress"}, {"n", i}});
      channel.close();
      respond(Outcome::success());
    });

    content_ = app::GObjectPtr<WebKitUserContentManager>(webkit_user_content_manager_new());
    WebKitUserScript* script = webkit_user_script_new(
        std::string(page::bridge_script()).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_.get(), script);
    webkit_user_script_unref(script);
    // A widget starts with a floating reference; sinking it makes it ours.
    view_ = app::GObjectPtr<WebKitWebView>(WEBKIT_WEB_VIEW(g_object_ref_sink(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content_.get(), nullptr))));
    bridge_.attach(view_.get(), content_.get());
  }

  void load(const char* base_uri) {
    bool loaded = false;
    const gulong handler =
        g_signal_connect(view_.get(), "load-changed",
                         G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer done) {
                           if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(done) = true;
                         }),
                         &loaded);
    webkit_web_view_load_html(view_.get(), "<body></body>", base_uri);
    while (!loaded) g_main_context_iteration(nullptr, TRUE);
    g_signal_handler_disconnect(view_.get(), handler);
  }

  // Runs an async function body in the page and returns its result as text.
  std::string page(const std::string& body) {
    std::optional<std::string> result;
    webkit_web_view_call_async_javascript_function(
        view_.get(), body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        +[](GObject* view, GAsyncResult* res, gpointer out) {
          g_autoptr(GError) error = nullptr;
          g_autoptr(JSCValue) value = webkit_web_view_call_async_javascript_function_finish(
              WEBKIT_WEB_VIEW(view), res, &error);
          g_autofree char* text = value ? jsc_value_to_string(value) : nullptr;
          *static_cast<std::optional<std::string>*>(out) =
              text ? text : std::string("error: ") + error->message;
        },
        &result);
    while (!result) g_main_context_iteration(nullptr, TRUE);
    return *result;
  }

  CommandRegistry registry_;
  std::shared_ptr<PageTarget> page_ = std::make_shared<PageTarget>();
  WebBridge bridge_{registry_, {}, "https://document.test", page_};
  app::GObjectPtr<WebKitUserContentManager> content_;
  app::GObjectPtr<WebKitWebView> view_;
};

TEST_F(BridgeInView, ServesTheDocumentOriginAndDeliversChannelsInOrder) {
  load("https://document.test/index.html");
  EXPECT_EQ(
      page(R"(return JSON.stringify(await window.__TORVANE__.invoke("echo", {a: [1, "ü"]}));)"),
      R"({"a":[1,"ü"]})");
  EXPECT_EQ(page(R"(return await window.__TORVANE__.invoke("nope").catch((e) => e);)"),
            "Command nope not found");
  EXPECT_EQ(page(R"(
    const seen = [];
    let closed;
    const done = new Promise((resolve) => { closed = resolve; });
    const channel = new window.__TORVANE__.Channel((m) => seen.push(m.n), () => closed());
    await window.__TORVANE__.invoke("stream", { onEvent: channel });
    await done;
    return seen.join(",");
  )"),
            "0,1,2");
}

TEST_F(BridgeInView, RefusesCallsFromAnyOtherPage) {
  load("https://document.test.evil.example/");
  EXPECT_EQ(page(R"(return await window.__TORVANE__.invoke("echo", {}).catch((e) => e);)"),
            "calls are accepted only from the document origin");
}

// A reloaded document counts its request ids from the start again while the old document's
// requests may still run: the same page id names different requests in different loads.
TEST_F(BridgeInView, RequestIdsAreScopedToOneDocumentLoad) {
  const std::string echo_id = R"(return (await window.__TORVANE__.invoke("echo", {id: 7})).id;)";
  load("https://document.test/index.html");
  const std::string first = page(echo_id);
  EXPECT_EQ(page(echo_id), first) << "stable within one load";
  load("https://document.test/index.html");
  const std::string second = page(echo_id);
  EXPECT_NE(second, first);
  EXPECT_TRUE(first.ends_with(":7") && second.ends_with(":7")) << first << " " << second;
  EXPECT_EQ(page(R"(return (await window.__TORVANE__.invoke("echo", {id: [1]})).id.join();)"), "1")
      << "anything but a text or integer is left for the command to refuse";
}

}  // namespace
}  // namespace torvane::bridge
