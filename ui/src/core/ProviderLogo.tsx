import { GithubMark } from "./GithubMark";
import { PROVIDER_BY_ID, type ProviderId } from "./providers";

function Mark({ provider, size }: { provider: ProviderId; size: number }) {
  const inner = Math.round(size * 0.5);
  const color = PROVIDER_BY_ID[provider].markColor;
  switch (provider) {
    case "vercel":
      return (
        <svg width={inner} height={inner} viewBox="0 0 24 24" aria-hidden="true">
          <path d="M12 2 23 21H1Z" fill={color} />
        </svg>
      );
    case "render":
      return <span style={{ width: inner * 0.8, height: inner * 0.8, background: color, borderRadius: 2 }} />;
    case "resend":
      return (
        <span style={{ fontFamily: "var(--font-display)", fontSize: inner, lineHeight: 1, color }}>R</span>
      );
    case "koyeb":
      return (
        <svg width={inner} height={inner} viewBox="0 0 24 24" fill="none" stroke={color} strokeWidth="2.4" aria-hidden="true">
          <path d="m3 6 9 5 9-5M3 12l9 5 9-5M3 18l9 5 9-5" strokeLinejoin="round" strokeLinecap="round" />
        </svg>
      );
    case "github":
      return <GithubMark size={inner} color={color} />;
  }
}

/**
 * A provider's logo, drawn at any size: 48 px in the token card header, 44 px on dashboard cards,
 * 36 px on the onboarding cards, 32 px on the tiles. Large logos get the rounder corner.
 */
export function ProviderLogo({ provider, size }: { provider: ProviderId; size: number }) {
  return (
    <span
      className="provider-logo"
      data-provider={provider}
      aria-hidden="true"
      style={{
        display: "inline-grid",
        placeItems: "center",
        flexShrink: 0,
        overflow: "hidden",
        border: "1px solid var(--line)",
        width: size,
        height: size,
        background: PROVIDER_BY_ID[provider].logoBackground,
        borderRadius: size >= 40 ? 12 : 8,
      }}
    >
      <Mark provider={provider} size={size} />
    </span>
  );
}
