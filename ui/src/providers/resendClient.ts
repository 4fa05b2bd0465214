import { JSON_CONTENT, bearer, listField } from "./clientSupport";
import { RESEND_API } from "./origins";
import { rateLimitedFetch } from "./rateLimitedFetch";

export interface ResendEmail {
  id: string;
  to: string[] | string;
  from: string;
  subject: string;
  created_at: string;
  last_event: string;
}

export interface ResendDomain {
  id: string;
  name: string;
  status: string;
  region: string;
  created_at: string;
}

export interface ResendApiKey {
  id: string;
  name: string;
  created_at: string;
}

export interface ResendAudience {
  id: string;
  name: string;
  created_at: string;
}

async function list<T>(token: string, path: string, errorPrefix: string): Promise<T[]> {
  const response = await rateLimitedFetch(RESEND_API + path, { headers: { ...bearer(token), ...JSON_CONTENT } });
  if (!response.ok) throw new Error(`${errorPrefix}: ${response.status}`);
  return listField<T>(await response.json(), "data");
}

export const ResendClient = {
  listEmails: (token: string, limit = 20) => list<ResendEmail>(token, `/emails?limit=${limit}`, "Resend API error"),
  listDomains: (token: string) => list<ResendDomain>(token, "/domains", "Resend domains error"),
  listApiKeys: (token: string) => list<ResendApiKey>(token, "/api-keys", "Resend API keys error"),
  listAudiences: (token: string) => list<ResendAudience>(token, "/audiences", "Resend audiences error"),
};
