import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { WorkflowMenu } from "../list/WorkflowMenu";
import { SettingsDrawer } from "../settings/SettingsDrawer";
import { useWorkflowStore } from "../store";
import { newNode } from "../testing";
import { findWorkflow } from "../workflowStore";
import { EditorHeader } from "./EditorHeader";

const confirmDialog = vi.hoisted(() => vi.fn());
vi.mock("../../dialogs/confirmDialog", () => ({ confirmDialog }));

let workflowId: string;
const workflow = () => findWorkflow(useWorkflowStore.getState(), workflowId);
const gone = () => workflow() === undefined;
const cleared = () => workflow()?.nodes.length === 0;

/** Where each destructive action is pressed: the path renders its view and hands back the button. */
const PATHS: Array<[string, () => HTMLElement, string, string, () => boolean]> = [
  [
    "deleting from the card menu",
    () => {
      render(<WorkflowMenu workflowId={workflowId} at={{ x: 0, y: 0 }} onClose={() => {}} />);
      return screen.getByRole("menuitem", { name: "Eliminar" });
    },
    '¿Eliminar "Pagos"?',
    "Eliminar",
    gone,
  ],
  [
    "deleting from the editor's menu",
    () => {
      const noop = () => {};
      render(<EditorHeader workflow={workflow()!} panelsHidden={false} onRefresh={noop} onHelp={noop} onTogglePanels={noop} onSettings={noop} />);
      fireEvent.click(screen.getByRole("button", { name: "Menú del workflow" }));
      return screen.getByRole("menuitem", { name: "Eliminar" });
    },
    '¿Eliminar "Pagos"?',
    "Eliminar",
    gone,
  ],
  [
    "deleting from the settings",
    () => {
      render(<SettingsDrawer workflow={workflow()!} onClose={() => {}} />);
      return screen.getByRole("button", { name: "Eliminar workflow" });
    },
    '¿Eliminar "Pagos" permanentemente?',
    "Eliminar",
    gone,
  ],
  [
    "clearing the nodes",
    () => {
      render(<SettingsDrawer workflow={workflow()!} onClose={() => {}} />);
      return screen.getByRole("button", { name: "Limpiar todos los nodos" });
    },
    "¿Limpiar todos los nodos y aristas?",
    "Limpiar",
    cleared,
  ],
];

/** The user's answer, given when the test says so. */
function answerLater() {
  let answer: (confirmed: boolean) => void = () => {};
  confirmDialog.mockImplementation(() => new Promise((resolve) => (answer = (confirmed) => resolve({ confirmed }))));
  return (confirmed: boolean) => act(async () => answer(confirmed));
}

beforeEach(() => {
  confirmDialog.mockReset();
  useWorkflowStore.setState({ workflows: [], activeWorkflowId: null });
  workflowId = useWorkflowStore.getState().createWorkflow("Pagos");
  useWorkflowStore.getState().addNode(workflowId, newNode());
});
afterEach(cleanup);

describe.each(PATHS)("%s", (_name, open, title, confirmText, done) => {
  it("asks with the shared warning and does nothing when cancelled", async () => {
    const answer = answerLater();
    fireEvent.click(open());
    await answer(false);
    expect(confirmDialog.mock.calls).toEqual([[{ title, confirmText, icon: "warning", confirmButtonColor: "var(--error)" }]]);
    expect(done()).toBe(false);
    expect(workflow()?.nodes).toHaveLength(1);
  });

  it("asks once however often it is pressed, and acts once confirmed", async () => {
    const answer = answerLater();
    const button = open();
    fireEvent.click(button);
    // A menu closes on the first press; a second press reaches what is still there.
    if (button.isConnected) fireEvent.click(button);
    await answer(true);
    expect(confirmDialog).toHaveBeenCalledTimes(1);
    expect(done()).toBe(true);
  });
});
