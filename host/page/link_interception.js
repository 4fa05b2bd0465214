// Links that would open a new browsing context (target "_blank", or Ctrl/Shift held) go to the
// desktop's browser through the URL opener instead of a web view window that would be denied.
(() => {
  "use strict";
  const openable = new Set(["http:", "https:", "mailto:", "tel:"]);

  const linkAddress = (link) => {
    const href = link.href;
    return typeof href === "string" ? href : href?.baseVal; // SVG links hold an animated string
  };

  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const target = event.target instanceof Element ? event.target : null;
    const link = target?.closest("a[href], area[href]");
    if (!link) return;
    const targetName = link.target?.baseVal ?? link.target;
    if (targetName !== "_blank" && !event.ctrlKey && !event.shiftKey) return;

    let url;
    try {
      url = new URL(linkAddress(link), document.baseURI);
    } catch {
      return;
    }
    if (!openable.has(url.protocol)) return;
    event.preventDefault();
    window.__TORVANE__.invoke("opener.open_url", { url: url.href }).catch((error) => {
      console.error("could not open", url.href, error);
    });
  });
})();
