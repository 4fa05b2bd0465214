import { useEffect, useState } from "react";
/** The 32 × 18 switch of the inspectors and the settings panel. */
export function Switch({ label, checked, onChange }: { label: string; checked: boolean; onChange(on: boolean): void }) {
  return (
    <label className="topology-switch">
      <span>{label}</span>
      <button
        type="button"
        role="switch"
        aria-checked={checked}
        aria-label={label}
        className={`topology-switch__pill${checked ? " topology-switch__pill--on" : ""}`}
        onClick={() => onChange(!checked)}
      >
        <span className="topology-switch__knob" />
      </button>
    </label>
  );
}

/** A number field's text as stored: whole, at least 0, and 0 for an emptied or unreadable field. */
export function fieldNumber(text: string): number {
  const value = Math.floor(Number(text.trim()));
  return Number.isFinite(value) && value > 0 ? value : 0;
}

/**
 * A millisecond field that keeps the text as typed, so emptying it stores 0 without a "0"
 * jumping in under the cursor; it follows the stored value when something else changes it.
 */
export function MsField({ value, onChange }: { value: number; onChange(ms: number): void }) {
  const [text, setText] = useState(String(value));
  useEffect(() => {
    setText((typed) => (fieldNumber(typed) === value ? typed : String(value)));
  }, [value]);
  return (
    <input
      type="number"
      min={0}
      value={text}
      onChange={(event) => {
        setText(event.target.value);
        onChange(fieldNumber(event.target.value));
      }}
    />
  );
}
