// Types of bridgeContract.mjs for the document's tests.
export interface Contract {
  texts: Record<"notFound" | "notAllowed" | "invalidArgs" | "missing" | "undeclared", string>;
  commands: { name: string; arguments: Record<string, unknown> }[];
}
export const CONTRACT_FILE: URL;
export const TYPESCRIPT_FILE: URL;
export const CPP_FILE: URL;
export function readContract(): Contract;
export function jsonKind(value: unknown): string;
export function hasType(value: unknown, type: unknown): boolean;
export function contractFault(contract: Contract, command: string, args: unknown): string | null;
export function typescriptOf(contract: Contract): string;
export function cppOf(contract: Contract): string;
