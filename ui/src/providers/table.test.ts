import { describe, expect, it } from "vitest";
import { PROVIDER_IDS } from "../core/providers";
import { PROVIDER_TABLE, descriptorOf } from "./table";

describe("the provider table", () => {
  it("registers every provider once, in the order of the identities", () => {
    expect(PROVIDER_TABLE.map((descriptor) => descriptor.id)).toEqual([...PROVIDER_IDS]);
    for (const id of PROVIDER_IDS) expect(descriptorOf(id).id).toBe(id);
  });

  it("tests a token with the client's own read, sending the token exactly as typed", () => {
    for (const { settings } of PROVIDER_TABLE) {
      const { options } = settings.testRequest("tok ");
      expect([options.method, options.headers.Authorization]).toEqual(["GET", "Bearer tok "]);
    }
  });
});
