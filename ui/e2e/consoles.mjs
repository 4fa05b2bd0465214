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
