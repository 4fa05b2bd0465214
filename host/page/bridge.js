// The host bridge, injected before the document's own scripts. The document calls
// window.__TORVANE__.invoke(cmd, args); every rejection is one plain text.
(() => {
  "use strict";
  if (window.__TORVANE__) return;
  const handler = window.webkit?.messageHandlers?.torvane;

  const rejectionText = (error) => {
    if (typeof error === "string") return error;
    if (error instanceof Error) return error.message;
    return String(error);
  };

  // Event channels the host writes to. Messages arrive with their index and are handed on in
  // index order; an early one waits for the ones before it. The end message closes the channel.
  const open = new Map();
  let nextChannelId = 1;

  class Channel {
    #id = nextChannelId++;
    constructor(onmessage = () => {}, onclose = () => {}) {
      open.set(this.#id, { onmessage, onclose, next: 0, waiting: new Map() });
    }
    get id() {
      return this.#id;
    }
    // How a channel travels in the arguments of a call.
    toJSON() {
      return { __channel__: this.#id };
    }
  }

  const deliver = (id, index, text, end) => {
    const channel = open.get(id);
    if (!channel || index < channel.next) return;
    channel.waiting.set(index, { text, end });
    while (channel.waiting.has(channel.next)) {
      const message = channel.waiting.get(channel.next);
      channel.waiting.delete(channel.next);
      channel.next += 1;
      try {
        if (message.end) {
          open.delete(id);
          channel.onclose();
          return;
        }
        channel.onmessage(JSON.parse(message.text));
      } catch (error) {
        console.error("channel listener failed", error);
      }
    }
  };

  const invoke = async (cmd, args = {}) => {
    if (!handler) throw "Torvane host bridge is not available";
    let message;
    try {
      // The call travels as JSON text, which the host reads as it is: channels turn into their
      // ids, and anything else JSON cannot carry is refused here.
      message = JSON.stringify({ cmd: String(cmd), args: args ?? {} });
    } catch (error) {
      throw `invalid args for command ${cmd}: ${rejectionText(error)}`;
    }
    try {
      return await handler.postMessage(message);
    } catch (error) {
      throw rejectionText(error);
    }
  };

  Object.defineProperty(window, "__TORVANE__", {
    value: Object.freeze({
      invoke,
      Channel,
      channels: Object.freeze({ deliver }),
    }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
