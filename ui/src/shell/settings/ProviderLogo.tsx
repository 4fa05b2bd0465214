import type { ProviderId } from "../../core/providers";
import { GithubMark } from "../GithubMark";

const BACKGROUNDS: Record<ProviderId, string> = {
  vercel: "#ffffff",
  render: "#000000",
  resend: "#1a2026",
  koyeb: "#1a2026",
  github: "#24292e",
};

function Mark({ provider, size }: { provider: ProviderId; size: number }) {
  const inner = Math.round(size * 0.5);
  switch (provider) {
    case "vercel":
      return (
        <svg width={inner} height={inner} viewBox="0 0 24 24" aria-hidden="true">
          <path d="M12 2 23 21H1Z" fill="#000" />
        </svg>
      );
    case "render":
      return <span style={{ width: inner * 0.8, height: inner * 0.8, background: "#46E3B7", borderRadius: 2 }} />;
    case "resend":
      return (
        <span style={{ fontFamily: "var(--font-display)", fontSize: inner, lineHeight: 1, color: "#fff" }}>R</span>
      );
    case "koyeb":
      return (
        <svg width={inner} height={inner} viewBox="0 0 24 24" fill="none" stroke="#13C683" strokeWidth="2.4" aria-hidden="true">
          <path d="m3 6 9 5 9-5M3 12l9 5 9-5M3 18l9 5 9-5" strokeLinejoin="round" strokeLinecap="round" />
        </svg>
      );
    case "github":
      return <GithubMark size={inner} color="#ffffff" />;
  }
}

/** Provider logos: 48 px in the token card header, 32 px on the tiles, 44 px on dashboard cards. */
export function ProviderLogo({ provider, size }: { provider: ProviderId; size: number }) {
  return (
    <span
      className="provider-logo"
      data-provider={provider}
      style={{
        width: size,
        height: size,
        background: BACKGROUNDS[provider],
        borderRadius: size >= 40 ? 12 : 8,
      }}
    >
      <Mark provider={provider} size={size} />
    </span>
  );
}
