import { describe, expect, it } from "vitest";
import { memoryStorage } from "../testing";
import { storedCertificateMemory, takeWarning, warningDue } from "./certificates";
import { checkVerdict, type CheckResult } from "./verdict";

const tls = (daysLeft: number, notValidAfter = "2025-04-01T00:00:00Z") => ({ notValidAfter, issuer: "Test CA", daysLeft });
const range = { min: 200, max: 399 };

describe("check verdict", () => {
  const cases: { name: string; result: CheckResult; health: string; reason: string | null }[] = [
    { name: "fast answer, far certificate", result: { latencyMs: 80, status: 200, tls: tls(60) }, health: "healthy", reason: null },
    { name: "certificate within 14 days", result: { latencyMs: 80, status: 200, tls: tls(14) }, health: "degraded", reason: "El certificado caduca en 14 días" },
    { name: "certificate expiring today is still valid", result: { latencyMs: 80, status: 200, tls: tls(0) }, health: "degraded", reason: "El certificado caduca en 0 días" },
    { name: "certificate past its date", result: { latencyMs: 80, status: 200, tls: tls(-1) }, health: "unhealthy", reason: "Certificado caducado" },
    { name: "expired by the host's word", result: { latencyMs: 30, status: 0, tlsError: "expired", tls: tls(-3) }, health: "unhealthy", reason: "Certificado caducado" },
    { name: "unknown issuer", result: { latencyMs: 30, status: 0, tlsError: "unknown-issuer" }, health: "unhealthy", reason: "Emisor desconocido" },
    { name: "name mismatch", result: { latencyMs: 30, status: 0, tlsError: "name-mismatch" }, health: "unhealthy", reason: "El nombre no coincide" },
    { name: "other invalid certificate", result: { latencyMs: 30, status: 0, tlsError: "invalid" }, health: "unhealthy", reason: "Certificado no válido" },
    { name: "a bad status outweighs a near certificate", result: { latencyMs: 80, status: 503, tls: tls(2) }, health: "unhealthy", reason: "Estado 503 fuera de 200–399" },
    { name: "a slow answer with a far certificate", result: { latencyMs: 900, status: 200, tls: tls(90) }, health: "degraded", reason: "Latencia de 900 ms" },
    { name: "contains text found", result: { latencyMs: 80, status: 200, assertion: "match" }, health: "healthy", reason: null },
    { name: "text not found", result: { latencyMs: 80, status: 200, assertion: "no-match" }, health: "unhealthy", reason: "La respuesta no cumple la comprobación de contenido" },
    { name: "field asked of a page", result: { latencyMs: 80, status: 200, assertion: "not-json" }, health: "unhealthy", reason: "La respuesta no es JSON" },
    { name: "body too large", result: { latencyMs: 80, status: 200, assertion: "too-large" }, health: "unhealthy", reason: "La respuesta supera 64 KiB sin cumplir la comprobación" },
    { name: "no answer", result: { latencyMs: -1, status: null }, health: "unhealthy", reason: "Sin respuesta" },
    { name: "TCP port closed", result: { latencyMs: -1, status: null, netError: "refused" }, health: "unhealthy", reason: "Conexión rechazada" },
    { name: "DNS to another address", result: { latencyMs: 4, status: null, netError: "mismatch", addresses: ["10.0.0.2"] }, health: "unhealthy", reason: "El nombre no resuelve a la dirección esperada" },
    { name: "TCP connect time", result: { latencyMs: 3, status: null }, health: "healthy", reason: null },
  ];
  it.each(cases)("$name", ({ result, health, reason }) => {
    expect(checkVerdict(result, range)).toEqual({ health, reason });
  });
});

describe("certificate warnings", () => {
  it("warns once per threshold crossed, one warning for a jump, and starts over for a renewed certificate", () => {
    const memory = storedCertificateMemory(memoryStorage());
    const said = [30, 14, 13, 4, 3, 2, 1, 0].map((days) => takeWarning(memory, "w:api", tls(days)));
    expect(said).toEqual([null, 14, null, null, 3, null, 1, null]);
    // Another node's certificate is its own story.
    expect(takeWarning(memory, "w:web", tls(2))).toBe(3);
    expect(takeWarning(memory, "w:api", tls(60, "2025-06-01T00:00:00Z"))).toBeNull();
    expect(takeWarning(memory, "w:api", tls(10, "2025-06-01T00:00:00Z"))).toBe(14);
    // Expired is an outage, told by the downtime alert, not another warning.
    expect(warningDue(tls(-1), undefined)).toBeNull();
  });

  it("remembers across reloads through storage, and takes a damaged text for an empty memory", () => {
    const storage = memoryStorage();
    expect(takeWarning(storedCertificateMemory(storage), "w:api", tls(5))).toBe(14);
    expect(takeWarning(storedCertificateMemory(storage), "w:api", tls(5))).toBeNull();
    storage.setItem("torvane-certificate-warnings", "{not json");
    expect(takeWarning(storedCertificateMemory(storage), "w:api", tls(5))).toBe(14);
    storage.refuseWrites(true);
    expect(takeWarning(storedCertificateMemory(storage), "w:web", tls(5))).toBe(14);
  });
});
