// The page's standard Notification interface, shown through the host's desktop notifications.
(() => {
  "use strict";
  const invoke = (cmd, args) => window.__TORVANE__.invoke(cmd, args);
  let permission = "default";

  const fromGranted = (granted) =>
    granted === true ? "granted" : granted === false ? "denied" : "default";
  const fromAnswer = (answer) => (answer === "granted" || answer === "denied" ? answer : "default");

  class Notification extends EventTarget {
    constructor(title, options = {}) {
      super();
      this.title = String(title);
      this.body = options.body === undefined ? "" : String(options.body);
      this.tag = options.tag === undefined ? "" : String(options.tag);
      this.icon = options.icon === undefined ? "" : String(options.icon);
      this.data = options.data ?? null;
      invoke("notification.notify", { title: this.title, body: this.body }).catch((error) => {
        this.dispatchEvent(new Event("error"));
        console.error("notification failed", error);
      });
    }
    close() {}
    static get permission() {
      return permission;
    }
    static set permission(_value) {
      throw new Error("Readonly property");
    }
    static async requestPermission(callback) {
      permission = fromAnswer(await invoke("notification.request_permission", {}));
      if (typeof callback === "function") callback(permission);
      return permission;
    }
  }

  invoke("notification.is_permission_granted", {}).then(
    (granted) => {
      permission = fromGranted(granted);
    },
    () => {},
  );

  Object.defineProperty(window, "Notification", {
    value: Notification,
    writable: true,
    configurable: true,
  });
})();
