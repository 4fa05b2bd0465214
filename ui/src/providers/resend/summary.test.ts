import { describe, expect, it } from "vitest";
import { resendCard, resendCardSummary, summarizeResend } from "./summary";

// Mid-afternoon local time, so "today" has room on both sides.
const NOW = new Date(2024, 4, 10, 15, 0, 0).getTime();
const HOUR = 3_600_000;
const email = (hoursAgo: number, last_event = "delivered") => ({
  created_at: new Date(NOW - hoursAgo * HOUR).toISOString(),
  last_event,
});

describe("Resend summary", () => {
  it("10 e-mails today with 1 bounce: warning, 90 credits and the Resend banner", () => {
    const emails = [email(1, "bounced"), ...Array.from({ length: 9 }, () => email(2))];
    const s = summarizeResend(emails, true, NOW);
    expect(s).toEqual({ sent: 10, bounceRate: 10, undelivered: 0, status: "warn" });
    expect(resendCard(s, true)).toEqual({
      statusLabel: "Warning",
      headline: "10 emails enviados",
      line: "Bounce rate: 10.0% · 90 créditos restantes",
      inError: false,
    });
    expect(resendCardSummary(emails, true, NOW).banner).toMatchObject({
      message: "Resend: Bounce rate elevado (10.0%)",
      detail: "El límite de Resend es 4%. Actúa antes de que suspendan el servicio.",
    });
  });

  it("warns of mail that failed or was suppressed, though the figure stays the bounce rate", () => {
    const s = summarizeResend([email(1, "failed"), email(1, "suppressed"), email(2)], true, NOW);
    expect(s).toEqual({ sent: 3, bounceRate: 0, undelivered: 2, status: "warn" });
    expect(resendCard(s, true)).toMatchObject({ statusLabel: "Warning", line: "Sin rebotes detectados hoy · 2 sin entregar" });
    expect(resendCardSummary([email(1, "failed")], true, NOW).banner).toBeNull();
  });

  it("says it is still counting while today's e-mails are read, and holds the bounce banner back until the day is whole", () => {
    const emails = [email(1, "bounced"), email(2)];
    const counting = resendCardSummary(emails, true, NOW, true);
    expect(counting.texts(NOW)).toMatchObject({ headline: "2 emails enviados", line: "contando…" });
    expect(counting.banner).toBeNull();
    expect(resendCardSummary(emails, true, NOW, false).banner).not.toBeNull();
  });

  it("never reports negative credits", () => {
    const emails = [email(1, "bounced"), ...Array.from({ length: 119 }, () => email(1))];
    expect(resendCard(summarizeResend(emails, true, NOW), true).line).toBe(
      "Bounce rate: 0.8% · 0 créditos restantes",
    );
  });

  it("counts only e-mails since local midnight", () => {
    const s = summarizeResend([email(1), email(16, "bounced"), email(-1)], true, NOW);
    expect(s.sent).toBe(2);
    expect(s.bounceRate).toBe(0);
    expect(resendCard(s, true).line).toBe("Sin rebotes detectados hoy");
  });
});

