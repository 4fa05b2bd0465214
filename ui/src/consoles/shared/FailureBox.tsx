import { CircleAlert } from "lucide-react";
import { errorText } from "../../bridge/invoke";

/** A failed list's place in a tab: what failed and the provider's own message. */
export function FailureBox({ title, error }: { title: string; error: unknown }) {
  const message = error === null || error === undefined ? "" : errorText(error);
  return (
    <div className="failure-box" role="alert">
      <CircleAlert size={16} aria-hidden="true" />
      <div>
        <p className="failure-box__title">{title}</p>
        <p className="failure-box__message">{message || "Unknown error"}</p>
      </div>
    </div>
  );
}
