// The main window with a real web view, on the private display of headless-session.sh.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/main_window.hpp"
#include "app/web_restarts.hpp"
#include "support/brotli_text.hpp"
#include "support/proxy_call.hpp"
#include "support/scratch_dir.hpp"

namespace torvane::app {
namespace {

constexpr std::string_view kDocument = "<!doctype html><title>probe</title><body>probe</body>";

TEST(WebRestarts, StartsAtOnceThenWaitsLongerUntilAMinuteRanWell) {
  constexpr gint64 s = G_USEC_PER_SEC;
  struct End {
    gint64 at_us;
    gint64 waits_us;
  };
  // Each end comes right after the restart before it, unless said otherwise.
  const End ends[] = {
      {100 * s, 0},
      {101 * s, s},
      {103 * s, 2 * s},
      {106 * s, 4 * s},
      {111 * s, 8 * s},
      {120 * s, 16 * s},
      {137 * s, 30 * s},
      {168 * s, 30 * s},
      {198 * s + 59 * s, 30 * s},  // 59 s of running is not yet a good run
      {287 * s + 60 * s, 0},       // a minute of it is
      {348 * s, s},
  };
  WebRestarts restarts;
  for (const auto& end : ends)
    EXPECT_EQ(restarts.wait_after_end(end.at_us), end.waits_us) << "end at " << end.at_us / s;
}

class MainWindowInSession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!g_getenv("TORVANE_IN_SESSION") || !gtk_init_check(nullptr, nullptr))
      GTEST_SKIP() << "needs the display of headless-session.sh";
    config_.document_origin = std::string(kAssetOrigin);
    config_.start_url = std::string(kAssetOrigin) + "/index.html";
    config_.data_dir = scratch_ / "data";
    config_.cache_dir = scratch_ / "cache";
    auto made =
        MainWindow::create({config_, assets_, {}, bridge_, [](const std::string&) {}, false, true});
    ASSERT_TRUE(made.ok()) << made.error();
    window_ = std::move(made).value();
    g_signal_connect(window_->view(), "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer loads) {
                       if (event == WEBKIT_LOAD_FINISHED) ++*static_cast<int*>(loads);
                     }),
                     &loads_);
  }

  std::string evaluate(const char* script) {
    std::optional<std::string> result;
    webkit_web_view_evaluate_javascript(
        window_->view(), script, -1, nullptr, nullptr, nullptr,
        +[](GObject* view, GAsyncResult* res, gpointer out) {
          g_autoptr(GError) error = nullptr;
          g_autoptr(JSCValue) value =
              webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), res, &error);
          g_autofree char* text = value ? jsc_value_to_string(value) : nullptr;
          *static_cast<std::optional<std::string>*>(out) =
              text ? text : std::string("error: ") + error->message;
        },
        &result);
    while (!result) g_main_context_iteration(nullptr, TRUE);
    return *result;
  }

  std::string shown() const {
    GtkWidget* stack = gtk_bin_get_child(GTK_BIN(window_->window()));
    return gtk_stack_get_visible_child_name(GTK_STACK(stack));
  }

  const testing::ScratchDir scratch_{"torvane-window-XXXXXX"};
  const std::vector<std::uint8_t> packed_ = testing_support::brotli_text(kDocument);
  const assets::EmbeddedAsset entries_[1] = {{"/index.html", packed_, kDocument.size()}};
  const assets::AssetTable assets_{entries_};
  bridge::CommandRegistry registry_;
  bridge::WebBridge bridge_{
      registry_, {}, std::string(kAssetOrigin), std::make_shared<bridge::PageTarget>()};
  AppConfig config_;
  std::unique_ptr<MainWindow> window_;
  int loads_ = 0;
};

// Each end, however soon after the last, brings a new document that runs; from the second end
// in a row on, the window tells why it is empty while it waits.
TEST_F(MainWindowInSession, BringsTheDocumentBackEachTimeItsWebProcessEnds) {
  ASSERT_TRUE(testing::run_until([&] { return loads_ == 1; }));
  for (int end = 1; end <= 3; ++end) {
    SCOPED_TRACE("end " + std::to_string(end));
    ASSERT_EQ(evaluate("window.seen = true; document.title"), "probe");
    webkit_web_view_terminate_web_process(window_->view());
    if (end > 1) {
      EXPECT_TRUE(testing::run_until([&] { return shown() == "notice"; }));
    }
    ASSERT_TRUE(testing::run_until([&] { return loads_ == end + 1; })) << "no new document";
    EXPECT_EQ(shown(), "document");
    EXPECT_EQ(evaluate("String(window.seen)"), "undefined") << "the old document is still shown";
  }
}

}  // namespace
}  // namespace torvane::app
