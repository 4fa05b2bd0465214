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
  };

  const link = Object.assign(document.createElement("a"), { href: "https://example.org/linked", target: "_blank" });
  document.body.append(link);
  link.click();

  location.href = "https://example.org/elsewhere";
  await sleep(1000);
  findings.afterNavigation = location.href;

  localStorage.setItem("e2e", kept);
  await report(findings);
  if (findings.stored !== kept) await host.invoke("process.restart", {});
}

probe().catch((error) => report({ error: String(error) }));
