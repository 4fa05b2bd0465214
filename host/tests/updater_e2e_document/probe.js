// Drives the update service the way the dashboard's update hook does: check, download and
// install with an event channel, then restart into whatever was installed.
const host = window.__TORVANE__;
const record = await host.invoke("updater.check", {});
if (record) {
  let finished = false;
  await host.invoke("updater.download_and_install", {
    rid: record.rid,
    onEvent: new host.Channel((event) => (finished ||= event.event === "Finished")),
  });
  if (finished) await host.invoke("process.restart", {});
}
