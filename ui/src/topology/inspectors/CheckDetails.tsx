import { useState } from "react";
import { expiryDate } from "../checks/certificates";
import { nodeKey, useCheckFacts } from "../checks/checkFacts";
import { assertionOf, checkTargetText, nodeCheckOf } from "../checks/nodeTargets";
import { daysText, TLS_ERROR_TEXTS, type AssertionVerdict } from "../checks/verdict";
import type { ContentAssertion, WorkflowNode } from "../model";
import { Switch } from "../panels/Switch";
import { useWorkflowStore } from "../store";
import "./checkDetails.css";

const VERDICT_TEXTS: Readonly<Record<AssertionVerdict, string>> = {
  match: "Se cumple",
  "no-match": "No se cumple",
  "not-json": "La respuesta no es JSON",
  "too-large": "Respuesta de más de 64 KiB",
};

/** What the last check found beyond latency: why it is down, the certificate, the content verdict. */
export function CheckFindings({ node }: { node: WorkflowNode }) {
  const facts = useCheckFacts((state) => state.facts[nodeKey(node.workflowId, node.id)]);
  const target = nodeCheckOf(node);
  if (!facts && !target) return null;
  const { tls, tlsError, assertion, addresses } = facts?.result ?? {};
  return (
    <section className="inspector__section check-findings" aria-label="Comprobación">
      {target && (
        <>
          <h3 className="side-panel__title">{target.kind === "tcp" ? "Puerto TCP" : "Nombre DNS"}</h3>
          <code className="inspector__endpoint">{checkTargetText(target)}</code>
        </>
      )}
      {facts?.verdict.reason && node.health !== "unknown" && (
        <p className={`check-findings__reason check-findings__reason--${facts.verdict.health}`} role="status">
          {facts.verdict.reason}
        </p>
      )}
      <dl className="inspector__grid">
        {tlsError && (
          <div>
            <dt>TLS</dt>
            <dd>{TLS_ERROR_TEXTS[tlsError]}</dd>
          </div>
        )}
        {tls && (
          <>
            <div>
              <dt>Certificado hasta</dt>
              <dd>{expiryDate(tls)}</dd>
            </div>
            <div>
              <dt>Días restantes</dt>
              <dd>{tls.daysLeft < 0 ? "Caducado" : daysText(tls.daysLeft)}</dd>
            </div>
            <div className="check-findings__wide">
              <dt>Emisor</dt>
              <dd>{tls.issuer}</dd>
            </div>
          </>
        )}
        {assertion && (
          <div className="check-findings__wide">
            <dt>Contenido</dt>
            <dd>{VERDICT_TEXTS[assertion]}</dd>
          </div>
        )}
        {addresses && addresses.length > 0 && (
          <div className="check-findings__wide">
            <dt>Direcciones</dt>
            <dd>{addresses.join(", ")}</dd>
          </div>
        )}
      </dl>
    </section>
  );
}

type Kind = ContentAssertion["kind"];

/** A typed value: a JSON number, true, false, null or quoted text as such, anything else as text. */
export function parseEquals(text: string): string | number | boolean | null {
  try {
    const value: unknown = JSON.parse(text);
    if (value === null || ["number", "boolean", "string"].includes(typeof value)) return value as string | number | boolean | null;
  } catch {
    // Plain words are the text itself.
  }
  return text;
}

const equalsText = (value: string | number | boolean | null) => (typeof value === "string" ? value : JSON.stringify(value));

/** The assertion the fields say, or null while they say none the host would take. */
export function typedAssertion(kind: Kind, text: string, path: string, equals: string): ContentAssertion | null {
  if (kind === "contains") return text !== "" && text.length <= 1000 ? { kind, text } : null;
  const trimmed = path.trim();
  return trimmed !== "" && trimmed.length <= 200 ? { kind, path: trimmed, equals: parseEquals(equals) } : null;
}

/** Opt-in: what the body of the answer must hold; the host judges it and answers only the verdict. */
export function ContentAssertionEditor({ node }: { node: WorkflowNode }) {
  const stored = assertionOf(node);
  const [kind, setKind] = useState<Kind>(stored?.kind ?? "contains");
  const [text, setText] = useState(stored?.kind === "contains" ? stored.text : "");
  const [path, setPath] = useState(stored?.kind === "json-field" ? stored.path : "");
  const [equals, setEquals] = useState(stored?.kind === "json-field" ? equalsText(stored.equals) : "");
  const [on, setOn] = useState(stored !== null);
  const save = (assertion: ContentAssertion | undefined) =>
    useWorkflowStore.getState().updateNodeAssertion(node.workflowId, node.id, assertion);
  const edit = (next: { kind?: Kind; text?: string; path?: string; equals?: string }) => {
    const fields = { kind, text, path, equals, ...next };
    setKind(fields.kind);
    setText(fields.text);
    setPath(fields.path);
    setEquals(fields.equals);
    save(typedAssertion(fields.kind, fields.text, fields.path, fields.equals) ?? undefined);
  };
  const valid = typedAssertion(kind, text, path, equals) !== null;
  return (
    <section className="inspector__section check-assertion">
      <Switch
        label="Comprobar contenido"
        checked={on}
        onChange={(next) => {
          setOn(next);
          save(next ? (typedAssertion(kind, text, path, equals) ?? undefined) : undefined);
        }}
      />
      {on && (
        <div className="check-assertion__fields">
          <select aria-label="Tipo de comprobación" value={kind} onChange={(event) => edit({ kind: event.target.value as Kind })}>
            <option value="contains">Contiene texto</option>
            <option value="json-field">Campo JSON igual a</option>
          </select>
          {kind === "contains" ? (
            <input aria-label="Texto esperado" placeholder="ok" maxLength={1000} value={text} onChange={(event) => edit({ text: event.target.value })} />
          ) : (
            <>
              <input aria-label="Campo JSON" placeholder="checks.db.ok" maxLength={200} value={path} onChange={(event) => edit({ path: event.target.value })} />
              <input aria-label="Valor esperado" placeholder="true" value={equals} onChange={(event) => edit({ equals: event.target.value })} />
            </>
          )}
          {!valid && <p className="inspector__hint">{kind === "contains" ? "Escribe el texto que debe aparecer." : "Escribe la ruta del campo, p. ej. status."}</p>}
          <p className="inspector__hint">Se mira en los primeros 64 KiB de la respuesta.</p>
        </div>
      )}
    </section>
  );
}
