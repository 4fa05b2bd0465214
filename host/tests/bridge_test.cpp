// The bridge's pure parts, and the page's bridge script run in a real JavaScriptCore context.
#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <variant>

#include "bridge/call_message.hpp"
#include "bridge/command_registry.hpp"
#include "bridge/js_value.hpp"
#include "bridge/navigation_rules.hpp"
#include "bridge/page_script_text.hpp"
#include "bridge/page_scripts.hpp"
#include "bridge/utf8_text.hpp"
#include "bridge/web_bridge.hpp"

namespace torvane::bridge {
namespace {

// Arguments nested as deep as the page likes, in arrays and objects: the limit is a refusal with
// a text, far below what a recursive walk of the value would need, and the limit itself passes.
TEST(CallMessage, RefusesArgumentsNestedBeyondTheLimit) {
  auto nested = [](int levels, const std::string& open, const std::string& close) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += open;
    text += "1";
    for (int i = 0; i < levels; ++i) text += close;
    return R"({"cmd":"x","args":{"v":)" + text + "}}";
  };
  const std::string refusal =
      "invalid call message: nested deeper than " + std::to_string(kMaxCallDepth) + " levels";
  for (int levels : {kMaxCallDepth + 1, 100000}) {
    for (const auto& [open, close] : {std::pair{"[", "]"}, std::pair{R"({"a":)", "}"}}) {
      auto decoded = decode_call_message(nested(levels, open, close));
      ASSERT_FALSE(decoded) << levels << open;
      EXPECT_EQ(decoded.error(), refusal);
    }
  }
  // The message and its args take two levels.
  EXPECT_TRUE(decode_call_message(nested(kMaxCallDepth - 2, "[", "]")));
}

TEST(CallMessage, DecodesOnlyTheExactShape) {
  struct Case {
    std::string_view json;
    const char* error;  // nullptr: accepted
  };
  const Case cases[] = {
      {R"({"cmd":"http.fetch","args":{"url":"x"}})", nullptr},
      {std::string_view("{\"cmd\":\"x\",\"args\":{}}\0tail", 26), "invalid call message: not JSON"},
      {R"({"args":{},"cmd":"get_token"})", nullptr},
      {R"({"cmd":"get_token"})", "invalid call message: `args` must be an object"},
      {R"({"cmd":"get_token","args":[]})", "invalid call message: `args` must be an object"},
      {R"({"cmd":"get_token","args":null})", "invalid call message: `args` must be an object"},
      {R"({"cmd":"","args":{}})", "invalid call message: `cmd` must be a non-empty string"},
      {R"({"cmd":7,"args":{}})", "invalid call message: `cmd` must be a non-empty string"},
      {R"({"args":{}})", "invalid call message: `cmd` must be a non-empty string"},
      {R"({"cmd":"x","args":{},"id":1})", "invalid call message: unknown key `id`"},
      {R"(["x",{}])", "invalid call message: expected an object"},
      {R"("x")", "invalid call message: expected an object"},
      {"{\"cmd\":", "invalid call message: not JSON"},
      {"", "invalid call message: not JSON"},
  };
  // A whole message past the size limit is refused before it is parsed; at the limit it passes.
  const std::string frame = R"({"cmd":"x","args":{"v":""}})";
  auto sized = [&](std::size_t total) {
    return R"({"cmd":"x","args":{"v":")" + std::string(total - frame.size(), 'x') + "\"}}";
  };
  EXPECT_TRUE((decode_call_message(sized(kMaxCallBytes))));
  auto oversized = decode_call_message(sized(kMaxCallBytes + 1));
  ASSERT_FALSE(oversized);
  EXPECT_EQ(oversized.error(), "invalid call message: larger than 8 MiB");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto decoded = decode_call_message(c.json);
    if (c.error) {
      ASSERT_FALSE(decoded);
      EXPECT_EQ(decoded.error(), c.error);
    } else {
      ASSERT_TRUE(decoded);
    }
  }
  auto call = decode_call_message(R"({"cmd":"a.b","args":{"k":[1]}})").value();
  EXPECT_EQ(call.cmd, "a.b");
  EXPECT_EQ(call.args, Json::parse(R"({"k":[1]})"));
}

TEST(CommandRegistry, AnswersUnknownAndUngrantedCommandsWithTheirTexts) {
  CommandRegistry registry;
  int ran = 0;
  auto handler = [&](const Json&, Respond respond) {
    ++ran;
    respond(bridge::success("ran"));
  };
  registry.add_command("get_token", handler);
  registry.add_service_operation("opener", "open_url", handler);
  registry.add_service_operation("process", "restart", handler);
  const CapabilitySet granted{"opener.open_url"};

  struct Case {
    const char* name;
    bool ok;
    const char* text;
  };
  const Case cases[] = {
      {"get_token", true, ""},
      {"opener.open_url", true, ""},
      {"process.restart", false, "Command process.restart not allowed by ACL"},
      {"opener.open", false, "Command opener.open not found"},
      {"no_such_command", false, "Command no_such_command not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<Reply> answer;
    registry.dispatch(granted, c.name, Json::object(), [&](Reply o) { answer = std::move(o); });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->ok(), c.ok);
    EXPECT_EQ(answer->ok() ? "" : answer->error(), c.text);
  }
  EXPECT_EQ(ran, 2);
}

TEST(NavigationRules, KeepsTheViewOnTheDocumentOrigin) {
  constexpr std::string_view origin = "torvane://localhost";
  using enum NavigationVerdict;
  struct Case {
    const char* uri;
    NavigationVerdict verdict;
  };
  // A blob: address counts as a download only when it carries the document's own origin, whereas
  // data: does so whatever its type, HTML included. Foreign http and https addresses get
  // kRefuseAndOpen, with the scheme matched in any case; the other foreign schemes listed are
  // plainly refused.
  const Case cases[] = {
      {"torvane://localhost", kAllow},
      {"torvane://localhost/", kAllow},
      {"torvane://localhost/settings?x=1#y", kAllow},
      {"torvane://localhost?x", kAllow},
      {"about:blank", kAllow},
      {"blob:torvane://localhost/6f1c1a57-1b7e-4c4e-9d55-000000000000", kDownload},
      {"data:image/png;base64,iVBORw0KGgo=", kDownload},
      {"data:text/html,<p>x</p>", kDownload},
      {"torvane://localhost.evil.test/", kRefuse},
      {"torvane://localhost:8080/", kRefuse},
      {"torvane://localhost@evil.test/", kRefuse},
      {"torvane://other/", kRefuse},
      {"blob:https://evil.test/1", kRefuse},
      {"https://example.org/", kRefuseAndOpen},
      {"HTTP://example.org/", kRefuseAndOpen},
      {"http://localhost:1420/", kRefuseAndOpen},
      {"file:///etc/passwd", kRefuse},
      {"javascript:alert(1)", kRefuse},
      {"mailto:a@b.c", kRefuse},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(classify_navigation(c.uri, origin), c.verdict);
  }
  // A development build serves from the dev server's origin instead.
  EXPECT_EQ(classify_navigation("http://localhost:1420/index.html", "http://localhost:1420"),
            kAllow);
  // Port 14200 begins with the digits of 1420, so a bare prefix comparison would take this for the
  // dev server.
  EXPECT_EQ(classify_navigation("http://localhost:14200/", "http://localhost:1420"),
            kRefuseAndOpen);
}

TEST(ChannelArgument, ReadsOnlyTheChannelShape) {
  const auto read =
      read_channel_arg(Json::parse(R"({"onEvent":{"__channel__":3}})"), "c", "onEvent");
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), 3u);
  const std::string missing =
      "invalid args `onEvent` for command `c`: command c missing required key onEvent";
  const std::string not_a_channel = "invalid args `onEvent` for command `c`: expected a channel";
  const std::pair<const char*, std::string> refused[] = {
      {R"({})", missing},
      {R"({"onEvent":null})", missing},
      {R"([])", missing},
      {R"({"onEvent":3})", not_a_channel},
      {R"({"onEvent":{"__channel__":-1}})", not_a_channel},
      {R"({"onEvent":{"__channel__":"3"}})", not_a_channel},
      {R"({"onEvent":{"__channel__":3,"x":1}})", not_a_channel},
  };
  for (const auto& [args, text] : refused) {
    SCOPED_TRACE(args);
    const auto refusal = read_channel_arg(Json::parse(args), "c", "onEvent");
    ASSERT_FALSE(refusal.ok());
    EXPECT_EQ(refusal.error(), text);
  }
}

TEST(StringArgument, ReadsATextOrSaysWhatCameInstead) {
  const auto read = read_string_arg(Json::parse(R"({"url":""})"), "c", "url");
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), "") << "an empty text is a text";
  const std::string missing =
      "invalid args `url` for command `c`: command c missing required key url";
  const std::pair<const char*, std::string> refused[] = {
      {R"({})", missing},
      {R"({"url":null})", missing},
      {R"("url")", missing},
      {R"({"url":7})",
       "invalid args `url` for command `c`: invalid type: number, expected a string"},
      {R"({"url":["x"]})",
       "invalid args `url` for command `c`: invalid type: array, expected a string"},
  };
  for (const auto& [args, text] : refused) {
    SCOPED_TRACE(args);
    const auto refusal = read_string_arg(Json::parse(args), "c", "url");
    ASSERT_FALSE(refusal.ok());
    EXPECT_EQ(refusal.error(), text);
  }
}

// A JavaScriptCore context with just enough of a window for the page scripts.
class Page {
 public:
  // Making `window` the global object itself lets whatever a script sets on window be read as a
  // plain global. console.error is a stub, since a bare context has no console to rely on.
  Page() { run("globalThis.window = globalThis; globalThis.console = {error() {}};"); }
  ~Page() { g_object_unref(context_); }

  JSCContext* context() const { return context_; }

  // Evaluates a script and returns its result as JavaScript would print it, so tests compare with
  // "true" or "undefined". An exception comes back as "exception: " plus its message and is
  // cleared, or it would still be pending at the next run. The script is passed as a C string, so
  // a raw NUL would cut it short.
  std::string run(const std::string& script) {
    g_autoptr(JSCValue) value = jsc_context_evaluate(context_, script.c_str(), -1);
    if (JSCException* exception = jsc_context_get_exception(context_)) {
      std::string text = jsc_exception_get_message(exception);
      jsc_context_clear_exception(context_);
      return "exception: " + text;
    }
    g_autofree char* text = jsc_value_to_string(value);
    return text ? text : "";
  }

 private:
  // Holds the one reference the destructor drops. The initializer runs before the constructor
  // body, which already needs the context to evaluate its script.
  JSCContext* context_ = jsc_context_new();
};

// Long ASCII runs are checked a word at a time: what follows them, wherever it falls against the
// word boundaries, still decides.
TEST(Utf8Text, FindsFaultsWhereverTheyFallAfterAsciiRuns) {
  struct Case {
    std::string tail;
    bool without_nul;
    bool with_nul;
  };
  // The NUL cases are built from std::string pieces because a plain literal would end at the NUL.
  // The faults are a byte that never occurs in UTF-8, a three-byte sequence missing its last byte,
  // and an overlong "/".
  const Case cases[] = {
      {"", true, true},
      {"\xC3\xA9 accent \xF0\x9F\x9A\x80", true, true},
      {"\x7F", true, true},
      {std::string("nul ") + '\0' + " and then a long plain run \xC3\xA9", false, true},
      {std::string("nul ") + '\0' + " and then a long plain run \xFF", false, false},
      {"bad \xFF byte", false, false},
      {"cut \xE2\x82", false, false},
      {"\xC0\xAF overlong", false, false},
  };
  for (const auto& c : cases) {
    // The prefixes move the tail across eight-byte word boundaries. After 7 letters the two bytes
    // of é fall into different words; after 8 the tail starts a new word; 4096 puts many whole
    // words before it.
    for (std::size_t prefix : {0u, 1u, 7u, 8u, 13u, 4096u}) {
      const std::string text = std::string(prefix, 'a') + c.tail;
      SCOPED_TRACE(::testing::Message() << prefix << " + " << c.tail.size() << " bytes");
      EXPECT_EQ(is_utf8_without_nul(text), c.without_nul);
      EXPECT_EQ(is_utf8_with_nul(text), c.with_nul);
    }
  }
}

// Answers are built as JS values directly; the page must see what the JSON text path gave it.
TEST(JsValue, GivesThePageWhatTheJsonTextPathGave) {
  // Includes values the two paths could easily treat differently. 9007199254740993 is 2^53 + 1,
  // which a JavaScript number rounds to 9007199254740992, and NaN has no JSON form and is dumped
  // as null. NULs and broken UTF-8 appear in keys as well as in values.
  const Json cases[] = {
      nullptr,
      true,
      0,
      -17,
      std::uint64_t{18446744073709551615u},
      9007199254740993,
      3.25,
      std::nan(""),
      "plain",
      std::string("nul \0 inside", 12),
      "bad \xFF byte and \xC3",
      "emoji \xF0\x9F\x9A\x80 \xE2\x80\xA8",
      Json::array(),
      Json::object(),
      Json::parse(R"({"b":[1,"two",null,{"c":false}],"a":{"nested":[[[]]]},"":0})"),
      {{std::string("key \0 nul", 9), 1}, {"other", "x"}},
      {{"bad \xFF key", 2}},
      // Long texts are made JS strings from their bytes, wherever they sit.
      std::string(3000, 'x') + "\xFF tail \xE2\x82",
      {{"long", {1, std::string(2000, 'y') + std::string("\0nul", 4)}}, {"short", "z"}},
      Json::array({Json::object(), {{"a", std::string(1024, '\xC3')}}, nullptr}),
      {{"bad \xFF key", std::string(1500, 'w')}},
  };
  Page page;
  for (const Json& json : cases) {
    // The reference side: `replace` turns invalid bytes into U+FFFD, where the default handler
    // would throw on them.
    const std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
    SCOPED_TRACE(text);
    g_autoptr(JSCValue) parsed = jsc_value_new_from_json(page.context(), text.c_str());
    g_autoptr(JSCValue) built = js_value_from_json(page.context(), json);
    // Both values are serialized by the same engine before comparing, so number rounding cancels
    // out while the order of object keys still counts.
    g_autofree char* expected = jsc_value_to_json(parsed, 0);
    g_autofree char* actual = jsc_value_to_json(built, 0);
    EXPECT_STREQ(actual, expected);
  }
}

TEST(JsValue, AnswerCarriesItsByteTextsAsStrings) {
  Page page;
  const std::string body("{\"a\":\"\xC3\xA9\0\"}", 10);
  const bridge::Answer answer{{{"status", 200}, {"body", "replaced"}},
                              {{"body", adopt_bytes(g_bytes_new(body.data(), body.size()))}}};
  g_autoptr(JSCValue) value = js_value_from_answer(page.context(), answer);
  g_autofree char* json = jsc_value_to_json(value, 0);
  EXPECT_EQ(Json::parse(json), answer.as_json());
  EXPECT_EQ(answer.as_json()["body"], body);
  // A null value with texts is an object of those texts; bytes without any data are "".
  g_autoptr(JSCValue) only = js_value_from_answer(
      page.context(), bridge::Answer{nullptr,
                                     {{"t", adopt_bytes(g_bytes_new("x", 1))},
                                      {"e", adopt_bytes(g_bytes_new_take(nullptr, 0))}}});
  g_autofree char* only_json = jsc_value_to_json(only, 0);
  EXPECT_STREQ(only_json, R"({"t":"x","e":""})");
}

TEST(PageScriptText, HostileTextsSurviveTheRoundTripIntact) {
  const std::string hostile[] = {
      "plain",
      "quote \" and 'single' and \\ backslash",
      "</script><script>alert(1)</script>",
      "line\nbreak\rreturn\ttab",
      "separators \xE2\x80\xA8 and \xE2\x80\xA9",
      std::string("nul \0 inside", 12),
      "emoji \xF0\x9F\x9A\x80 and accents áéí",
      "${template} `backtick`",
      "\");alert(1);(\"",
  };
  Page page;
  for (const std::string& text : hostile) {
    SCOPED_TRACE(text);
    // The literal has to hold in script source: "</" could close a surrounding script element, a
    // raw newline would end the literal, and U+2028 counts as a line end in older JavaScript.
    const std::string literal = js_string_literal(text);
    EXPECT_EQ(literal.find("</"), std::string::npos);
    EXPECT_EQ(literal.find('\n'), std::string::npos);
    EXPECT_EQ(literal.find("\xE2\x80\xA8"), std::string::npos);
    // The page itself compares the literal with nlohmann's encoding of the same text, so two
    // independent encoders must agree. Both have to escape the NUL, or the script would be cut off
    // there.
    EXPECT_EQ(page.run("(" + literal + ") === " + Json(text).dump()), "true");
  }
  // Bytes that are not UTF-8 cannot reach the page as they are; they become U+FFFD.
  EXPECT_EQ(page.run(js_string_literal("bad \xFF byte")), "bad \xEF\xBF\xBD byte");
}

// Messages carry an index, and the page holds back any that arrive early. Indexes 2 and 3 wait, 0
// is delivered at once, and 1 then releases 2 and the end, so the close handler runs last although
// its message was sent second.
TEST(PageBridgeScript, DeliversChannelMessagesInIndexOrderAndCloses) {
  Page page;
  ASSERT_EQ(page.run(std::string(page::bridge_script())), "undefined");
  page.run(R"(
    globalThis.seen = [];
    const channel = new window.__TORVANE__.Channel(
        (m) => seen.push(JSON.stringify(m)), () => seen.push("closed"));
    globalThis.channelId = channel.id;
    globalThis.asArgument = JSON.stringify({ onEvent: channel });
  )");
  // A channel serializes to just its id, the shape read_channel_arg accepts on the host side; the
  // first channel of a page gets id 1.
  EXPECT_EQ(page.run("asArgument"), R"({"onEvent":{"__channel__":1}})");

  // This payload would break the delivery script if it were pasted in unescaped: a closing script
  // tag, a line separator and both kinds of quote.
  const Json hostile = {{"event", "Progress"}, {"data", {{"note", "</script>\u2028\"'"}}}};
  // Sent out of order: 2, the end (3), 0, 1.
  for (const auto& script :
       {channel_delivery_script(1, 2, {{"n", 2}}, false),
        channel_delivery_script(1, 3, nullptr, true), channel_delivery_script(1, 0, hostile, false),
        channel_delivery_script(1, 1, {{"n", 1}}, false)}) {
    // A script that threw would return "exception: ..." here, so this also checks that early and
    // hostile messages raise nothing.
    EXPECT_EQ(page.run(script), "undefined");
  }
  // `seen` holds strings that are already JSON, so the expected text is encoded twice: each
  // message by itself, then the array of them.
  EXPECT_EQ(page.run("JSON.stringify(seen)"),
            Json::array({hostile.dump(), R"({"n":1})", R"({"n":2})", "closed"}).dump());
  // After the end message the channel is gone: late messages are dropped.
  page.run(channel_delivery_script(1, 4, {{"n", 4}}, false));
  // Still the three messages and "closed"; a delivery after the end would make it five.
  EXPECT_EQ(page.run("seen.length"), "4");
}

TEST(PageBridgeScript, IsFrozenAndRejectsWithPlainText) {
  Page page;
  // Stands in for the host's message handler: it echoes the decoded call, or rejects with an Error
  // for "fails". The bridge script itself loads without a handler, as the test above shows, but
  // invoke needs one to answer.
  page.run(R"(
    window.webkit = { messageHandlers: { torvane: { postMessage: async (text) => {
      const m = JSON.parse(text);
      if (m.cmd === "fails") throw new Error("Command fails not found");
      return m;
    } } } };
  )");
  page.run(std::string(page::bridge_script()));
  EXPECT_EQ(page.run("Object.isFrozen(window.__TORVANE__)"), "true");
  // The assignment must neither replace the bridge nor throw; a throw would return an exception
  // text instead of "function".
  EXPECT_EQ(page.run("window.__TORVANE__ = 1; typeof window.__TORVANE__.invoke"), "function");
  // The promise callbacks store their outcomes in a global because they run only after this script
  // has finished; the later runs read them. The cyclic object cannot be turned into JSON, and that
  // failure too must arrive as a rejection, since an exception thrown by invoke would leave
  // results.cyclic unset.
  page.run(R"(
    globalThis.results = {};
    window.__TORVANE__.invoke("echo", { a: 1 }).then((v) => { results.echo = v; });
    window.__TORVANE__.invoke("fails").catch((e) => { results.fails = typeof e + ":" + e; });
    const cyclic = {}; cyclic.self = cyclic;
    window.__TORVANE__.invoke("echo", cyclic).catch((e) => { results.cyclic = typeof e; });
  )");
  EXPECT_EQ(page.run("JSON.stringify(results.echo)"), R"({"cmd":"echo","args":{"a":1}})");
  // The rejection value is the bare message as a string: passing the Error through would give
  // "object:Error: Command fails not found".
  EXPECT_EQ(page.run("results.fails"), "string:Command fails not found");
  EXPECT_EQ(page.run("results.cyclic"), "string");
}

}  // namespace
}  // namespace torvane::bridge
