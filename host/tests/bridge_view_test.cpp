// The bridge inside a real web view (run inside headless-session.sh): calls from the document
// origin are served, calls from any other page are refused, event channels reach the page in
// order, and a document's requests end with it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "bridge/web_bridge.hpp"
#include "services/http_proxy.hpp"
#include "support/page_in_view.hpp"
#include "support/proxy_call.hpp"
#include "support/raw_http_server.hpp"

namespace torvane::bridge {
namespace {

class BridgeInView : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::PageInView::available()) {
      GTEST_SKIP() << "needs the display of headless-session.sh";
    }
    registry_.add_command(
        "echo", [](const Json& args, Respond respond) { respond(bridge::success(args)); });
    registry_.add_command("stream", [this](const Json& args, Respond respond) {
      auto id = read_channel_arg(args, "stream", "onEvent");
      if (!id) return respond(bridge::failure(id.error()));
      EventChannel channel(page_, id.value());
      for (int i = 0; i < 3; ++i) channel.send({{"event", "Progress"}, {"n", i}});
      channel.close();
      respond(bridge::success());
    });
    view_.emplace(registry_, CapabilitySet{}, page_);
  }

  void load(const char* base_uri) { view_->load(base_uri); }
  std::string page(const std::string& body) { return view_->run(body); }

  CommandRegistry registry_;
  std::shared_ptr<PageTarget> page_ = std::make_shared<PageTarget>();
  std::optional<testing::PageInView> view_;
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

// The page's bridge posts calls as JSON text; a page script may post anything at all.
TEST_F(BridgeInView, ReadsCallsPostedAsTextOrAsValues) {
  load("https://document.test/index.html");
  const std::pair<const char*, const char*> cases[] = {
      {R"('{"cmd":"echo","args":{"a":[1,"\u00fc"]}}')", R"({"a":[1,"ü"]})"},
      {R"({cmd: "echo", args: {a: [1, "ü"]}})", R"({"a":[1,"ü"]})"},
      {R"("echo")", "rejected: invalid call message: not JSON"},
      {R"('{"cmd":"echo","args":{}')", "rejected: invalid call message: not JSON"},
      {R"('[1]')", "rejected: invalid call message: expected an object"},
      {R"('{"cmd":"echo","args":{"a":1}}\u0000tail')", "rejected: invalid call message: not JSON"},
      {"42", "rejected: invalid call message: expected an object"},
  };
  for (const auto& [message, seen] : cases) {
    SCOPED_TRACE(message);
    EXPECT_EQ(page(std::string("return await window.webkit.messageHandlers.torvane.postMessage(") +
                   message + ").then(JSON.stringify, (e) => `rejected: ${e.message ?? e}`);"),
              seen);
  }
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

// A document that goes (the host reloads it after its web process crashed, or the user does)
// leaves requests no one will read: they must not hold the providers' connections until the
// peer answers, which this one never does.
TEST(DocumentRequests, EndWithTheirDocument) {
  if (!testing::PageInView::available()) GTEST_SKIP() << "needs the display of headless-session.sh";
  auto view_of = [](testing::PageInView& page) {
    return WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(page.window())));
  };
  const std::pair<const char*, std::function<void(testing::PageInView&)>> endings[] = {
      {"reloaded", [](testing::PageInView& page) { page.load(); }},
      {"its web process ended",
       [&](testing::PageInView& page) { webkit_web_view_terminate_web_process(view_of(page)); }},
      {"its view destroyed",
       [&](testing::PageInView& page) { gtk_widget_destroy(GTK_WIDGET(view_of(page))); }},
  };
  for (const auto& [ending, end_document] : endings) {
    SCOPED_TRACE(ending);
    torvane::testing::RawHttpServer silent;
    silent.script("/hang", {});  // no answer, ever
    CommandRegistry registry;
    services::HttpProxy proxy({{silent.origin()}, "https://document.test", nullptr});
    proxy.register_operations(registry);
    testing::PageInView page(registry, {"http.fetch", "http.probe"},
                             std::make_shared<PageTarget>());
    page.load();
    const std::string url = silent.origin() + "/hang";
    page.run(R"(
      window.__TORVANE__.invoke("http.fetch", {id: 1, method: "GET", url: ")" +
             url + R"("});
      window.__TORVANE__.invoke("http.probe", {id: 2, url: ")" +
             url + R"("});
      return "sent";)");
    ASSERT_TRUE(testing::run_until([&] { return silent.requests().size() == 2; }));
    end_document(page);
    EXPECT_TRUE(testing::run_until([&] { return silent.open_connections() == 0; }))
        << "the requests still hold their connections";
  }
}

}  // namespace
}  // namespace torvane::bridge
