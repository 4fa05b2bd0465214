import { useState } from "react";
import { invoke } from "./bridge/invoke";

/** Temporary root view: proves the document loads and the bridge answers. */
export function App() {
  const [answer, setAnswer] = useState("");
  return (
    <main style={{ fontFamily: "sans-serif", color: "#dde3eb", background: "#0e141a", minHeight: "100vh", padding: 24 }}>
      <h1>Torvane</h1>
      <button
        onClick={() =>
          invoke("get_token", { service: "vercel" }).then(
            () => setAnswer("token present"),
            (e: string) => setAnswer(e),
          )
        }
      >
        Ask the host
      </button>
      <p id="answer">{answer}</p>
    </main>
  );
}
