// A small W3C WebDriver client over HTTP: it starts WebKitWebDriver on loopback, opens sessions
// that launch the real Torvane binary, and offers the few commands the journeys need. Elements
// are found the way a user finds them, by role and accessible name or by visible text.
import { spawn } from "node:child_process";
import { createServer } from "node:net";

const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";
const CONTROL = "\uE009";
// A command that takes longer has hung the engine; the test should say so, not wait forever.
const COMMAND_TIMEOUT_MS = 60_000;

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

/** Retries `probe` until it returns a truthy value; the last failure explains a timeout. */
export async function waitFor(what, probe, { timeoutMs = 15_000, intervalMs = 100 } = {}) {
  const deadline = Date.now() + timeoutMs;
  let lastError;
  for (;;) {
    try {
      const value = await probe();
      if (value) return value;
      lastError = undefined;
    } catch (error) {
      lastError = error;
    }
    if (Date.now() > deadline) {
      throw new Error(`timed out waiting for ${what}${lastError ? `: ${lastError.message}` : ""}`);
    }
    await sleep(intervalMs);
  }
}

async function freePort() {
  const server = createServer();
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  const { port } = server.address();
  await new Promise((done) => server.close(done));
  return port;
}

/**
 * Starts WebKitWebDriver on a free loopback port and waits until it takes sessions. The
 * programs it launches get `env`.
 */
export async function startDriver({ env = process.env } = {}) {
  const port = await freePort();
  const child = spawn("WebKitWebDriver", [`--port=${port}`, "--host=local"], { env, stdio: ["ignore", "pipe", "pipe"] });
  let output = "";
  const keep = (chunk) => {
    output += chunk;
  };
  child.stdout.on("data", keep);
  child.stderr.on("data", keep);
  const exited = new Promise((done) => child.once("exit", done));
  let failed = null;
  child.once("error", (error) => {
    failed = error;
  });
  const url = `http://127.0.0.1:${port}`;
  await waitFor("WebKitWebDriver to listen", async () => {
    if (failed) throw new Error(`WebKitWebDriver did not start (scripts/setup.sh installs it): ${failed.message}`);
    if (child.exitCode !== null) throw new Error(`WebKitWebDriver exited: ${output}`);
    const res = await fetch(`${url}/status`);
    return (await res.json()).value?.ready;
  });
  return {
    url,
    output: () => output,
    async close() {
      if (failed) return;
      // A program it launched can outlive it and keep these pipes open; they are not waited for.
      child.stdout.destroy();
      child.stderr.destroy();
      if (child.exitCode !== null || child.signalCode !== null) return;
      process.kill(child.pid, "SIGTERM");
      // Closing it has been seen to hang now and then: one that outlives SIGTERM is killed.
      const stopped = await Promise.race([exited.then(() => true), sleep(5000).then(() => false)]);
      if (!stopped) process.kill(child.pid, "SIGKILL");
      await exited;
    },
  };
}

/** Sends one command; a WebDriver error becomes an Error naming the command and its reason. */
async function command(base, method, path, body) {
  if (process.env.TORVANE_E2E_APP_TRACE) console.error(`webdriver: ${method} ${path} ${JSON.stringify(body ?? "").slice(0, 120)}`);
  const res = await fetch(`${base}${path}`, {
    method,
    signal: AbortSignal.timeout(COMMAND_TIMEOUT_MS),
    headers: body === undefined ? {} : { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = await res.json();
  if (!res.ok || answer.value?.error) {
    const error = new Error(`${method} ${path}: ${answer.value?.error} ${answer.value?.message ?? ""}`.trim());
    error.webdriver = answer.value?.error;
    throw error;
  }
  return answer.value;
}

const elementId = (element) => element[ELEMENT];

// Runs in the page: the visible elements of a role whose accessible name or text matches.
// Roles are the implicit ones of the elements the document uses, plus explicit role attributes.
const FIND_SCRIPT = `
const [how, role, name, exact, within] = arguments;
const root = within ?? document.body;
const ROLE_SELECTORS = {
  button: "button, [role=button], input[type=button], input[type=submit]",
  textbox: "input:not([type]), input[type=text], input[type=password], input[type=search], input[type=email], textarea, [role=textbox]",
  link: "a[href], [role=link]",
  dialog: "dialog, [role=dialog], [role=alertdialog]",
  heading: "h1, h2, h3, h4, h5, h6, [role=heading]",
  navigation: "nav, [role=navigation]",
  region: "section[aria-label], [role=region]",
  combobox: "select, [role=combobox]",
  any: "*",
};
const visible = (el) => {
  if (!el.getClientRects().length) return false;
  for (let node = el; node; node = node.parentElement) {
    const style = getComputedStyle(node);
    if (style.visibility === "hidden" || style.display === "none" || Number(style.opacity) === 0) return false;
    if (node.getAttribute("aria-hidden") === "true") return false;
  }
  return true;
};
const squash = (text) => (text ?? "").replace(/\\s+/g, " ").trim();
// The text as written, not as styled (innerText would apply text-transform), with a space
// where a block or a flex item begins or ends, as a screen reader would read it.
const isInline = (el) => ["inline", "contents"].includes(getComputedStyle(el).display);
const piecesOf = (node) => {
  let out = "";
  for (const child of node.childNodes) {
    if (child.nodeType === Node.TEXT_NODE) out += child.nodeValue;
    else if (child.nodeType === Node.ELEMENT_NODE) out += isInline(child) ? piecesOf(child) : " " + piecesOf(child) + " ";
  }
  return out;
};
const textOf = (el) => squash(piecesOf(el));
const accessibleName = (el) => {
  const labelledBy = el.getAttribute("aria-labelledby");
  if (labelledBy) return squash(labelledBy.split(/\\s+/).map((id) => textOf(document.getElementById(id) ?? document.createElement("i"))).join(" "));
  if (el.getAttribute("aria-label")) return squash(el.getAttribute("aria-label"));
  if (el.labels?.length) return squash([...el.labels].map(textOf).join(" "));
  if (el.matches("input, textarea")) return squash(el.getAttribute("placeholder") ?? el.getAttribute("title"));
  return textOf(el) || squash(el.getAttribute("title"));
};
const matches = (text) =>
  typeof name === "string" ? (exact ? text === name : text.includes(name)) : new RegExp(name.pattern).test(text);
if (how === "text-of") return textOf(root);
if (how === "texts") {
  // Every visible innermost text, as a reader would go through the element.
  const texts = [...root.querySelectorAll("*")].filter((el) => visible(el) && textOf(el) !== "");
  return texts.filter((el) => !texts.some((other) => other !== el && el.contains(other))).map(textOf);
}
if (how === "placeholder") {
  return [...root.querySelectorAll("input, textarea")].filter((el) => visible(el) && matches(squash(el.getAttribute("placeholder"))));
}
if (how === "role") {
  return [...root.querySelectorAll(ROLE_SELECTORS[role] ?? "[role=" + role + "]")].filter(
    (el) => visible(el) && (name === null || matches(accessibleName(el))),
  );
}
// Text: the innermost visible elements whose own text matches, so a card does not stand in for its title.
const bare = (text) => (text ?? "").replace(/\\s+/g, "");
const found = [...root.querySelectorAll("*")].filter(
  (el) => (typeof name !== "string" || bare(el.textContent).includes(bare(name))) && visible(el) && matches(textOf(el)),
);
return found.filter((el) => !found.some((other) => other !== el && el.contains(other)));
`;

// WebKitGTK takes a screenshot after the page's next presentation update, and a page at rest
// has none coming, so the command would wait forever: a dot of nearly clear colour in a corner,
// changed on every frame for a second, gives it one without changing the picture.
const REPAINT_SCRIPT = `
const dot = document.createElement("div");
dot.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;z-index:2147483647";
document.documentElement.append(dot);
let frame = 0;
const step = () => {
  dot.style.background = frame % 2 ? "rgba(0,0,0,0.01)" : "transparent";
  if (++frame < 60) requestAnimationFrame(step);
  else dot.remove();
};
requestAnimationFrame(step);
`;

/** A WebDriver session: one launch of the binary, driven until `close`. */
export class Session {
  constructor(driverUrl, id) {
    this.base = `${driverUrl}/session/${id}`;
  }

  static async open(driver, { binary, args = [] }) {
    const value = await command(driver.url, "POST", "/session", {
      capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary, args } } },
    });
    return new Session(driver.url, value.sessionId);
  }

  send(method, path, body) {
    return command(this.base, method, path, body);
  }

  /** Runs a function body in the page; `arguments` holds `args`, elements included. */
  execute(script, ...args) {
    return this.send("POST", "/execute/sync", { script, args });
  }

  /**
   * Visible elements with a role and, unless null, an accessible name: exact, contained with
   * `exact: false`, or matching a RegExp; `within` keeps the search inside one element.
   */
  findAllByRole(role, name = null, { exact = true, within = null } = {}) {
    const wanted = name instanceof RegExp ? { pattern: name.source } : name;
    return this.execute(FIND_SCRIPT, "role", role, wanted, exact, within);
  }

  /** Visible innermost elements whose text is `text`, contains it (`exact: false`) or matches a RegExp. */
  findAllByText(text, { exact = true, within = null } = {}) {
    const wanted = text instanceof RegExp ? { pattern: text.source } : text;
    return this.execute(FIND_SCRIPT, "text", null, wanted, exact, within);
  }

  /** Visible text fields whose placeholder is `text`. */
  findAllByPlaceholder(text, { exact = true, within = null } = {}) {
    return this.execute(FIND_SCRIPT, "placeholder", null, text, exact, within);
  }

  /** The visible texts inside `within` (the page without it), innermost elements first to last. */
  visibleTexts({ within = null } = {}) {
    return this.execute(FIND_SCRIPT, "texts", null, null, true, within);
  }

  /** An element's text as a reader hears it: the text as written, a space between blocks. */
  textOf(element) {
    return this.execute(FIND_SCRIPT, "text-of", null, null, true, element);
  }

  /** The nearest ancestor of an element (itself included) that matches a CSS selector, or null. */
  closest(element, selector) {
    return this.execute("return arguments[0].closest(arguments[1]);", element, selector);
  }

  /** Waits for exactly one match, so an ambiguous locator fails instead of picking by chance. */
  async byRole(role, name = null, options = {}) {
    return this.#one(`${role} "${name}"`, () => this.findAllByRole(role, name, options), options);
  }

  async byText(text, options = {}) {
    return this.#one(`text "${text}"`, () => this.findAllByText(text, options), options);
  }

  async byPlaceholder(text, options = {}) {
    return this.#one(`field "${text}"`, () => this.findAllByPlaceholder(text, options), options);
  }

  async #one(what, find, { timeoutMs } = {}) {
    return waitFor(
      `one ${what}`,
      async () => {
        const found = await find();
        if (found.length !== 1) throw new Error(`${found.length} elements match`);
        return found[0];
      },
      { timeoutMs },
    );
  }

  /** Waits until nothing matches (a closed overlay, a finished view switch). */
  async gone(what, find, options) {
    await waitFor(`${what} to go`, async () => (await find()).length === 0, options);
  }

  /** A real pointer click at the element's centre; WebDriver refuses when something covers it. */
  click(element) {
    return this.send("POST", `/element/${elementId(element)}/click`, {});
  }

  type(element, text) {
    return this.send("POST", `/element/${elementId(element)}/value`, { text });
  }

  property(element, name) {
    return this.send("GET", `/element/${elementId(element)}/property/${name}`);
  }

  attribute(element, name) {
    return this.send("GET", `/element/${elementId(element)}/attribute/${name}`);
  }

  /** Picks the option whose text is `text` in a select element, as choosing it from its list would. */
  async choose(select, text) {
    const option = await this.execute("return [...arguments[0].options].find((o) => o.text.trim() === arguments[1]) ?? null;", select, text);
    if (!option) throw new Error(`no option "${text}" in the list`);
    await this.send("POST", `/element/${elementId(option)}/click`, {});
  }

  /** Presses a key with Control held, as a user's keyboard would deliver it. */
  async pressWithControl(key) {
    await this.send("POST", "/actions", {
      actions: [
        {
          type: "key",
          id: "keyboard",
          actions: [
            { type: "keyDown", value: CONTROL },
            { type: "keyDown", value: key },
            { type: "keyUp", value: key },
            { type: "keyUp", value: CONTROL },
          ],
        },
      ],
    });
    await this.send("DELETE", "/actions");
  }

  /** Moves the pointer to a point of the page's viewport, as the user's mouse would. */
  async movePointer(x, y) {
    await this.send("POST", "/actions", {
      actions: [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions: [{ type: "pointerMove", origin: "viewport", x, y, duration: 0 }] }],
    });
  }

  /** Iconifies the window, as the user sending it away to work elsewhere. */
  async minimize() {
    await this.send("POST", "/window/minimize", {});
  }

  /** The window's picture as PNG bytes, as the engine drew it. */
  async screenshot() {
    await this.execute(REPAINT_SCRIPT);
    return Buffer.from(await this.send("GET", "/screenshot"), "base64");
  }

  async close() {
    await command(this.base, "DELETE", "").catch(() => {});
  }
}
