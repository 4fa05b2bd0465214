// What the provider console files share: the patience a mock round trip may need on a busy
// machine, and the switch between a console's tabs.

export const TIMEOUT = { timeout: 15_000 };

/** Presses a console tab and waits for its body to fade in; saves a picture when `shot` names one. */
export async function openTab(app, key, shot) {
  await app.page.click(`.console__tab[data-tab="${key}"]`);
  await app.page.locator(`.console__body[data-tab="${key}"]`).waitFor();
  await app.page.waitForTimeout(300); // the cross-fade
  if (shot) await app.screenshot(shot);
}

/**
 * Looks `query` up in the command palette (its trigger sits in the Settings view's top bar),
 * picks the first entry whose id starts with `prefix` and returns the object's id.
 */
export async function pickInPalette(app, query, prefix) {
  const { page } = app;
  await page.click('.sidebar [data-view="settings"]');
  await page.locator(".palette-trigger").click();
  await page.getByPlaceholder("Buscar deployments, servicios, emails...").fill(query);
  const entry = page.locator(`.palette__row[data-entry^="${prefix}"]`).first();
  await entry.waitFor(TIMEOUT);
  const id = (await entry.getAttribute("data-entry")).slice(prefix.length);
  await entry.click();
  await page.locator(".palette__panel").waitFor({ state: "detached" });
  return id;
}
