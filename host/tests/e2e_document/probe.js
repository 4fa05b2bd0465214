// Exercises the host from inside the document and reports what it saw through the URL
// opener, whose desktop handler the end-to-end test replaces with a recorder.
const host = window.__TORVANE__;
const kept = "survives-restart";

const rejectionOf = (promise) => promise.then(() => "resolved", (text) => text);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const report = (findings) =>
  host.invoke("opener.open_url", {
    url: "https://report.invalid/?" + encodeURIComponent(JSON.stringify(findings)),
  });

// Which clicks the host's link interception takes over. A listener of ours runs after the
// host's, notes whether the click was taken and stops the rest so the document stays put.
function clicksIntercepted() {
  let taken = null;
  const note = (event) => {
    taken = event.defaultPrevented;
    event.preventDefault();
  };
  window.addEventListener("click", note);
  const cases = {
    blank: [{ href: "https://example.org/blank", target: "_blank" }, {}],
    mailto: [{ href: "mailto:ops@example.org", target: "_blank" }, {}],
    ctrl: [{ href: "https://example.org/ctrl" }, { ctrlKey: true }],
    shift: [{ href: "https://example.org/shift" }, { shiftKey: true }],
    plain: [{ href: "https://example.org/plain" }, {}],
    alt: [{ href: "https://example.org/alt", target: "_blank" }, { altKey: true }],
    meta: [{ href: "https://example.org/meta", target: "_blank" }, { metaKey: true }],
    middle: [{ href: "https://example.org/middle", target: "_blank" }, { button: 1 }],
    ftp: [{ href: "ftp://example.org/file", target: "_blank" }, {}],
  };
  const seen = {};
  for (const [name, [attributes, modifiers]] of Object.entries(cases)) {
    const anchor = Object.assign(document.createElement("a"), attributes);
    anchor.append(document.createElement("span"));  // the click lands on a child of the link
    document.body.append(anchor);
    anchor.firstChild.dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true, ...modifiers }));
    seen[name] = taken;
  }
  window.removeEventListener("click", note);
  return seen;
}

// Hostile page input of every class the host must survive: each call has to settle, a
// rejection with a plain non-empty text, and the host must be there afterwards.
async function badInputBattery() {
  const post = (message) => window.webkit.messageHandlers.torvane.postMessage(message);
  const deep = (levels) => {
    let value = 1;
    for (let i = 0; i < levels; i += 1) value = [value];
    return value;
  };
  const long = "x".repeat(1 << 20);
  const unreachable = "http://127.0.0.1:9";
  const fetchArgs = (extra) => ({ id: "b", method: "GET", url: "https://api.github.com/x", connectTimeout: 2000, ...extra });
  const calls = {
    // malformed URLs
    strayPercentProbe: () => host.invoke("http.probe", { url: unreachable + "/health?threshold=50%" }),
    strayPercentFetch: () => host.invoke("http.fetch", fetchArgs({ id: "p", url: "https://api.github.com/x?q=50%" })),
    badEscapeInHost: () => host.invoke("http.probe", { url: "http://127.0.0.1%zz:9/" }),
    nulInHost: () => host.invoke("http.probe", { url: "http://127.0.0.1%00.example:9/" }),
    blankInUrl: () => host.invoke("http.probe", { url: "http://127.0.0.1:9/a b" }),
    openBracket: () => host.invoke("http.probe", { url: "http://[/" }),
    noHost: () => host.invoke("http.probe", { url: "http:///x" }),
    portTooLarge: () => host.invoke("http.probe", { url: "http://127.0.0.1:99999/" }),
    longUrl: () => host.invoke("http.probe", { url: unreachable + "/" + long }),
    notAUrl: () => host.invoke("opener.open_url", { url: "%%%" }),
    // wrong types
    urlNumber: () => host.invoke("http.probe", { url: 42 }),
    headersObject: () => host.invoke("http.fetch", fetchArgs({ headers: { Host: "x" } })),
    headerPairNumbers: () => host.invoke("http.fetch", fetchArgs({ headers: [[1, 2]] })),
    methodWithBlank: () => host.invoke("http.fetch", fetchArgs({ method: "GE T" })),
    idObject: () => host.invoke("http.fetch", fetchArgs({ id: { a: 1 } })),
    idFraction: () => host.invoke("http.cancel", { id: 1.5 }),
    hugeCount: () => host.invoke("http.probe", { url: unreachable, timeoutMs: 2 ** 64 }),
    tokenService: () => host.invoke("get_token", { service: ["vercel"] }),
    notifyTitle: () => host.invoke("notification.notify", { title: null }),
    channelNotAChannel: () => host.invoke("updater.download_and_install", { rid: 1, onEvent: "x" }),
    // huge, deep and long arguments
    deepArgs: () => post({ cmd: "http.probe", args: { url: unreachable, headers: deep(5000) } }),
    wideArgs: () => host.invoke("http.probe", { url: unreachable, headers: Array(100000).fill(["a", "b"]) }),
    longHeader: () => host.invoke("http.probe", { url: unreachable, headers: [["X-Long", long]] }),
    longService: () => host.invoke("get_token", { service: long }),
    // messages the page's own bridge would never send
    messageNumber: () => post(42),
    messageNull: () => post(null),
    messageString: () => post("http.probe"),
    cmdNotText: () => post({ cmd: ["http.probe"], args: {} }),
    argsArray: () => post({ cmd: "http.probe", args: [] }),
    extraKey: () => post({ cmd: "http.probe", args: {}, id: 1 }),
    // the same id twice while the first still runs
    duplicateIds: () =>
      Promise.allSettled([
        host.invoke("http.probe", { id: "dup", url: unreachable + "/1" }),
        host.invoke("http.probe", { id: "dup", url: unreachable + "/2" }),
      ]).then((outcomes) => {
        const failed = outcomes.find((outcome) => outcome.status === "rejected");
        if (failed) throw failed.reason;
      }),
  };
  const unsettled = [];
  const unclear = [];
  await Promise.all(
    Object.entries(calls).map(async ([name, call]) => {
      const outcome = await Promise.race([
        Promise.resolve()
          .then(call)
          .then(
            () => "resolved",
            (reason) => (typeof reason === "string" && reason.length > 0) || (reason instanceof Error && reason.message) ? "rejected" : "unclear",
          ),
        sleep(20000).then(() => "unsettled"),
      ]);
      if (outcome === "unsettled") unsettled.push(name);
      if (outcome === "unclear") unclear.push(name);
    }),
  );
  const alive = await host.invoke("no_such_command", {}).catch((text) => text);
  return { calls: Object.keys(calls).length, unsettled, unclear, alive };
}

// A plain link over the whole window, for the test's real mouse click.
function coverWithLink() {
  const link = Object.assign(document.createElement("a"), { href: "https://example.org/clicked", textContent: "clicked" });
  link.style.cssText = "position:fixed;inset:0;z-index:10;display:block";
  document.body.append(link);
}

async function probe() {
  const findings = {
    href: location.href,
    origin: location.origin,
    stored: localStorage.getItem("e2e"),
    inlineScriptRan: window.inlineScriptRan === true,
    bridgeFrozen: Object.isFrozen(host),
    unknownCommand: await rejectionOf(host.invoke("no_such_command", {})),
    notAllowedUrl: await rejectionOf(
      host.invoke("http.fetch", { id: 1, method: "GET", url: "https://example.org/data", headers: [], body: null }),
    ),
    openerScope: await rejectionOf(host.invoke("opener.open_url", { url: "file:///etc/passwd" })),
    directFetch: await rejectionOf(fetch("https://example.org/direct").then(() => undefined, (e) => Promise.reject(e.message))),
    popup: window.open("https://example.org/popup") === null ? "denied" : "opened",
    battery: await badInputBattery(),
    oversizedCall: await rejectionOf(host.invoke("get_token", { service: "x".repeat(8 << 20) })),
    geolocation: await new Promise((resolve) =>
      navigator.geolocation.getCurrentPosition(
        () => resolve("granted"),
        (error) => resolve(error.code === error.PERMISSION_DENIED ? "denied" : `error ${error.code}`),
        { timeout: 10000 },
      ),
    ),
  };

  const link = Object.assign(document.createElement("a"), { href: "https://example.org/linked", target: "_blank" });
  document.body.append(link);
  link.click();
  findings.intercepted = clicksIntercepted();

  // A file the document offers on its own, with no click of the user's behind it, is not saved
  // (the real-window suite saves the exports a click starts).
  const blob = new Blob(['{"exported":true}'], { type: "application/json" });
  const save = Object.assign(document.createElement("a"), { href: URL.createObjectURL(blob), download: "workflow-e2e.json" });
  document.body.append(save);
  save.click();
  await sleep(2000);  // a navigation started now would cancel the download's (slow on a busy machine)

  location.href = "https://example.org/elsewhere";
  await sleep(1000);
  findings.afterNavigation = location.href;

  localStorage.setItem("e2e", kept);
  coverWithLink();
  await report(findings);
  if (findings.stored !== kept) await host.invoke("process.restart", {});
}

probe().catch((error) => report({ error: String(error) }));
