import { useState } from "react";
import { useKoyebCreateApp } from "../../providers/queries";
import { ConsoleModal } from "../shared";

/** "New Koyeb App": one name; the dialog stays open with the provider's refusal when it fails. */
export function NewAppDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const [name, setName] = useState("");
  const create = useKoyebCreateApp();

  const close = () => {
    setName("");
    create.reset();
    onClose();
  };
  const submit = () => {
    if (name.trim() === "" || create.isPending) return;
    create.mutate({ name: name.trim() }, { onSuccess: close });
  };

  return (
    <ConsoleModal open={open} title="New Koyeb App" onClose={close}>
      <form
        className="koyeb-form"
        onSubmit={(event) => {
          event.preventDefault();
          submit();
        }}
      >
        <label className="console-field">
          <span>App name *</span>
          <input className="console-input" value={name} placeholder="my-app" onChange={(event) => setName(event.target.value)} />
        </label>
        <button type="submit" className="console-button koyeb-solid" disabled={name.trim() === "" || create.isPending}>
          {create.isPending ? "Creating…" : "Create App"}
        </button>
        {create.isError && <p className="console-form-error">Error: {create.error.message}</p>}
      </form>
    </ConsoleModal>
  );
}
