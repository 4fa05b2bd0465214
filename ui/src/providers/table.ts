import type { ProviderId } from "../core/providers";
import type { ProviderDescriptor } from "./descriptor";
import { github } from "./github";
import { koyeb } from "./koyeb";
import { render } from "./render";
import { resend } from "./resend";
import { vercel } from "./vercel";

/** Every provider's descriptor, in the order of the identities in core (the Settings list, the cards). */
export const PROVIDER_TABLE: readonly ProviderDescriptor[] = [vercel, render, resend, koyeb, github];

const BY_ID = new Map(PROVIDER_TABLE.map((descriptor) => [descriptor.id, descriptor]));

export function descriptorOf(id: ProviderId): ProviderDescriptor {
  return BY_ID.get(id)!;
}
