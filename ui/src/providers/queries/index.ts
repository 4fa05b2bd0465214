/** Every piece of provider data the views show, by definition name, and the provider writes. */
export * from "./vercel";
export * from "./render";
export * from "./resend";
export * from "./koyeb";
export * from "./github";
export { forgetProviderBackoff, retryQuery, taggedTokenOf, useInvalidate, useListItems, useListMore } from "./shared";
