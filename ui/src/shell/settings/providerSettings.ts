import { PROVIDER_BY_ID, type ProviderId } from "../../core/providers";
import type { HttpResponse } from "../../providers/rateLimitedFetch";

/** One row of the Settings provider list; what the token card needs to test a token. */
export interface ProviderSetting {
  key: ProviderId;
  name: string;
  fieldLabel: string;
  placeholder: string;
  docsUrl: string;
  testUrl: string;
  /** A format hint for readers of this table; the card does not display it. */
  tokenFormat: string;
  helpInstructions: string[];
  hideWorkspaceId?: boolean;
  extraTestHeaders?: Record<string, string>;
  onTestSuccess?: (response: HttpResponse, setGithubUser: (login: string | null) => void) => Promise<void>;
}

const origins = __TORVANE_ORIGINS__;

const VERCEL_PREFIX = "vcp_";
const RENDER_PREFIX = "rnd_";
const RESEND_PREFIX = "re_";
const KOYEB_PREFIX = "koyeb_";
const GITHUB_CLASSIC_PREFIX = "ghp_";
const GITHUB_FINE_GRAINED_PREFIX = "github_pat_";

const VERCEL_TOKENS_PAGE = "https://vercel.com/account/tokens";
const RENDER_API_DOCS = "https://render.com/docs/api";
const RENDER_API_KEYS_PAGE = "https://dashboard.render.com/u/settings#api-keys";
const RESEND_API_KEYS_PAGE = "https://resend.com/api-keys";
const KOYEB_API_PAGE = "https://app.koyeb.com/user/settings/api";
const GITHUB_TOKENS_PAGE = "https://github.com/settings/tokens";

/** Records the login of a passing GitHub test; a body that cannot be read changes nothing. */
async function rememberGithubLogin(response: HttpResponse, setGithubUser: (login: string | null) => void) {
  let body: unknown;
  try {
    body = await response.json();
  } catch {
    return;
  }
  const login = (body as { login?: unknown } | null)?.login;
  setGithubUser(typeof login === "string" ? login : null);
}

export const PROVIDER_SETTINGS: readonly ProviderSetting[] = [
  {
    key: "vercel",
    name: PROVIDER_BY_ID.vercel.label,
    fieldLabel: "API Token",
    placeholder: `${VERCEL_PREFIX}...`,
    docsUrl: VERCEL_TOKENS_PAGE,
    testUrl: `${origins.vercel}/v2/user`,
    tokenFormat: `${VERCEL_PREFIX}...`,
    helpInstructions: [
      `Ve a ${VERCEL_TOKENS_PAGE}`,
      'Haz clic en "Create Token"',
      'Asigna un nombre (ej: torvane) y selecciona scope "Full Account"',
      `Copia el token generado (comienza con ${VERCEL_PREFIX}) y pégalo arriba`,
      "Opcional: si usas un team, agrega el Team ID en el campo Workspace ID",
    ],
  },
  {
    key: "render",
    name: PROVIDER_BY_ID.render.label,
    fieldLabel: "API Key",
    placeholder: `${RENDER_PREFIX}...`,
    docsUrl: RENDER_API_DOCS,
    testUrl: `${origins.render}/v1/services?limit=1`,
    tokenFormat: `${RENDER_PREFIX}...`,
    helpInstructions: [
      `Ve a ${RENDER_API_KEYS_PAGE}`,
      'Haz clic en "Generate API Key"',
      `Copia la clave generada (comienza con ${RENDER_PREFIX}) y pégala arriba`,
      "La clave se muestra solo una vez; guárdala en un lugar seguro",
    ],
  },
  {
    key: "resend",
    name: PROVIDER_BY_ID.resend.label,
    fieldLabel: "API Key",
    placeholder: `${RESEND_PREFIX}...`,
    docsUrl: RESEND_API_KEYS_PAGE,
    testUrl: `${origins.resend}/domains`,
    tokenFormat: `${RESEND_PREFIX}...`,
    helpInstructions: [
      `Ve a ${RESEND_API_KEYS_PAGE}`,
      'Haz clic en "Create API Key"',
      'Selecciona los permisos necesarios (al menos "Email" y "Domain")',
      `Copia la clave generada (comienza con ${RESEND_PREFIX}) y pégala arriba`,
    ],
  },
  {
    key: "koyeb",
    name: PROVIDER_BY_ID.koyeb.label,
    fieldLabel: "API Key",
    placeholder: `${KOYEB_PREFIX}...`,
    docsUrl: KOYEB_API_PAGE,
    testUrl: `${origins.koyeb}/v1/apps`,
    tokenFormat: `${KOYEB_PREFIX}...`,
    helpInstructions: [
      `Ve a ${KOYEB_API_PAGE}`,
      'Haz clic en "Create API Key"',
      "Asigna un nombre y selecciona los scopes necesarios",
      `Copia la clave generada (comienza con ${KOYEB_PREFIX}) y pégala arriba`,
    ],
  },
  {
    key: "github",
    name: PROVIDER_BY_ID.github.label,
    fieldLabel: "Personal Access Token",
    placeholder: `${GITHUB_CLASSIC_PREFIX}... o ${GITHUB_FINE_GRAINED_PREFIX}...`,
    docsUrl: GITHUB_TOKENS_PAGE,
    testUrl: `${origins.github}/user`,
    tokenFormat: `${GITHUB_CLASSIC_PREFIX}...`,
    helpInstructions: [
      "Ve a GitHub → Settings → Developer settings → Personal access tokens → Fine-grained tokens",
      'Haz clic en "Generate new token"',
      'Asigna nombre "Torvane", expiración 90 días (recomendado)',
      'En "Repository access" elige "All repositories" o "Only select repositories"',
      "Permisos necesarios: Contents (Read), Metadata (Read), Branches (Read), Commit statuses (Read), Deployments (Read), Pull requests (Read)",
      "Genera el token y pégalo arriba",
    ],
    hideWorkspaceId: true,
    extraTestHeaders: {
      Accept: "application/vnd.github+json",
      "User-Agent": "Torvane/1.0",
      "X-GitHub-Api-Version": "2022-11-28",
    },
    onTestSuccess: rememberGithubLogin,
  },
];

export function providerSetting(key: ProviderId): ProviderSetting {
  return PROVIDER_SETTINGS.find((row) => row.key === key)!;
}
