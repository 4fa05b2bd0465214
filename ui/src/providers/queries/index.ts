/** Every piece of provider data the views show, by definition name, and the provider writes. */
export * from "../vercel/queries";
export * from "../render/queries";
export * from "../resend/queries";
export * from "../koyeb/queries";
export * from "../github/queries";
export { RECENT_COUNT, forgetProviderBackoff, retryQuery, taggedTokenOf, useInvalidate, useListItems, useListMore } from "./shared";
