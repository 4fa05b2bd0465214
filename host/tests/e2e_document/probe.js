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

  // A file the document offers is saved, the way workflow exports are.
  const blob = new Blob(['{"exported":true}'], { type: "application/json" });
  const save = Object.assign(document.createElement("a"), { href: URL.createObjectURL(blob), download: "workflow-e2e.json" });
  document.body.append(save);
  save.click();
  await sleep(500);  // a navigation started now would cancel the download's

  location.href = "https://example.org/elsewhere";
  await sleep(1000);
  findings.afterNavigation = location.href;

  localStorage.setItem("e2e", kept);
  await report(findings);
  if (findings.stored !== kept) await host.invoke("process.restart", {});
}

probe().catch((error) => report({ error: String(error) }));
