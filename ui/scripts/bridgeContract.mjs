// The bridge contract (config/bridge-contract.json) read as data: the check a fake host applies to
// each call, and the two files made from it, the document's types and the host's argument table.
import { readFileSync } from "node:fs";

export const CONTRACT_FILE = new URL("../../config/bridge-contract.json", import.meta.url);
export const TYPESCRIPT_FILE = new URL("../src/bridge/contract.generated.ts", import.meta.url);
export const CPP_FILE = new URL("../../host/src/bridge/bridge_contract.generated.hpp", import.meta.url);

export function readContract() {
  return JSON.parse(readFileSync(CONTRACT_FILE, "utf8"));
}

function fill(template, values) {
  return template.replace(/\{(\w+)\}/g, (whole, key) => (key in values ? values[key] : whole));
}

/** The JSON kind of a value, named as the host names it in its texts. */
export function jsonKind(value) {
  if (value === null) return "null";
  if (Array.isArray(value)) return "array";
  return typeof value === "number" ? "number" : typeof value;
}

/** Whether `value` has the contract type `type`. */
export function hasType(value, type) {
  if (typeof type === "string") {
    switch (type) {
      case "string":
        return typeof value === "string";
      case "integer":
        return Number.isInteger(value);
      case "number":
        return typeof value === "number";
      case "boolean":
        return typeof value === "boolean";
      case "null":
        return value === null;
      case "unknown":
        return true;
      case "never":
        return false;
      case "channel":
        return jsonKind(value) === "object" && Number.isInteger(value.__channel__) && Object.keys(value).length === 1;
      default:
        throw new Error(`unknown contract type ${type}`);
    }
  }
  if (type.enum) return type.enum.includes(value);
  if (type.anyOf) return type.anyOf.some((each) => hasType(value, each));
  if (type.list) return Array.isArray(value) && value.every((each) => hasType(each, type.list));
  if (type.tuple) return Array.isArray(value) && value.length === type.tuple.length && type.tuple.every((each, i) => hasType(value[i], each));
  if (type.fields) {
    if (jsonKind(value) !== "object") return false;
    const fields = Object.entries(type.fields);
    return (
      Object.keys(value).every((key) => Object.hasOwn(type.fields, key)) &&
      fields.every(([key, field]) => (value[key] === undefined ? !field.required : hasType(value[key], field.type)))
    );
  }
  throw new Error(`unknown contract type ${JSON.stringify(type)}`);
}

function withinBounds(value, argument) {
  if (typeof value !== "number") return true;
  return (argument.min === undefined || value >= argument.min) && (argument.max === undefined || value <= argument.max);
}

/**
 * What is wrong with a call by the contract, as the host's rejection text, or null when the
 * command exists and its arguments are the declared ones with their declared types. Value rules
 * beyond type and bounds (a scope, a length) stay with the command.
 */
export function contractFault(contract, command, args) {
  const { texts } = contract;
  const declared = contract.commands.find((each) => each.name === command);
  if (!declared) return fill(texts.notFound, { command });
  const invalid = (argument, reason) => fill(texts.invalidArgs, { argument, command, reason });
  const given = args ?? {};
  for (const key of Object.keys(given)) {
    if (!Object.hasOwn(declared.arguments, key)) return invalid(key, texts.undeclared);
  }
  for (const [key, argument] of Object.entries(declared.arguments)) {
    const value = given[key];
    if (value === undefined || value === null) {
      if (argument.required) return invalid(key, fill(texts.missing, { command, argument: key }));
      continue;
    }
    if (!hasType(value, argument.type) || !withinBounds(value, argument)) {
      return invalid(key, fill(argument.wrongType, { actual: jsonKind(value) }));
    }
  }
  return null;
}

function typescriptType(type) {
  if (typeof type === "string") {
    const named = { integer: "number", channel: "HostChannel" };
    return named[type] ?? type;
  }
  if (type.enum) return type.enum.map((each) => JSON.stringify(each)).join(" | ");
  if (type.anyOf) return type.anyOf.map(typescriptType).join(" | ");
  if (type.list) return `${listElement(type.list)}[]`;
  if (type.tuple) return `[${type.tuple.map(typescriptType).join(", ")}]`;
  if (type.fields) return typescriptFields(type.fields);
  throw new Error(`unknown contract type ${JSON.stringify(type)}`);
}

// `[]` binds tighter than `|`: a list of a union needs its element in parentheses.
function listElement(type) {
  const element = typescriptType(type);
  const union = (type.enum?.length ?? type.anyOf?.length ?? 0) > 1;
  return union ? `(${element})` : element;
}

function typescriptFields(fields) {
  const entries = Object.entries(fields);
  if (entries.length === 0) return "Record<string, never>";
  const members = entries.map(([key, field]) => `${key}${field.required ? "" : "?"}: ${typescriptType(field.type)}`);
  return `{ ${members.join("; ")} }`;
}

const GENERATED_NOTE = [
  "// Generated from config/bridge-contract.json by ui/scripts/generate-bridge-contract.mjs:",
  "// edit the contract and run the script, not this file.",
];

/** The document's view of the contract: each command's arguments, answer and channel messages. */
export function typescriptOf(contract) {
  const commands = contract.commands.map((command) => {
    const events = command.events ? `; events: ${typescriptType(command.events)}` : "";
    return `  ${JSON.stringify(command.name)}: { args: ${typescriptFields(command.arguments)}; answer: ${typescriptType(command.answer)}${events} };`;
  });
  return [
    ...GENERATED_NOTE,
    "",
    "/** An event channel the page made (`window.__TORVANE__.Channel`); it travels as its id. */",
    "export type HostChannel = object;",
    "",
    "export interface BridgeCommands {",
    ...commands,
    "}",
    "",
    "export type CommandName = keyof BridgeCommands;",
    'export type CommandArgs<C extends CommandName> = BridgeCommands[C]["args"];',
    'export type CommandAnswer<C extends CommandName> = BridgeCommands[C]["answer"];',
    "export type CommandEvent<C extends CommandName> = BridgeCommands[C] extends { events: infer E } ? E : never;",
    "",
  ].join("\n");
}

// The macro a command's `build` names: a build without that part declares none of its entries,
// so a package without the update service carries not even its command names.
const BUILD_MACROS = { updater: "TORVANE_UPDATER" };

function buildMacro(command) {
  if (command.build === undefined) return null;
  const macro = BUILD_MACROS[command.build];
  if (!macro) throw new Error(`unknown build ${command.build} of ${command.name}`);
  return macro;
}

// The lines of each command, those of a command of one build only inside that build's guard
// (one guard around neighbours of the same build).
function guardedLines(commands, linesOf) {
  const out = [];
  let open = null;
  for (const command of commands) {
    const lines = linesOf(command);
    if (lines.length === 0) continue;
    const macro = buildMacro(command);
    if (macro !== open) {
      if (open) out.push("#endif");
      if (macro) out.push(`#ifdef ${macro}`);
      open = macro;
    }
    out.push(...lines);
  }
  if (open) out.push("#endif");
  return out;
}

/** The host's table of declared commands and argument names, for its check of undeclared ones. */
export function cppOf(contract) {
  const names = guardedLines(contract.commands, (command) => [`    ${JSON.stringify(command.name)},`]);
  const granted = guardedLines(contract.commands, (command) => (command.capability ? [`    ${JSON.stringify(command.name)},`] : []));
  const pairs = guardedLines(contract.commands, (command) =>
    Object.keys(command.arguments).map((key) => `    {${JSON.stringify(command.name)}, ${JSON.stringify(key)}},`),
  );
  return [
    ...GENERATED_NOTE,
    "#pragma once",
    "",
    "#include <string_view>",
    "#include <utility>",
    "",
    "namespace torvane::bridge {",
    "",
    `inline constexpr std::string_view kUndeclaredArgumentReason = ${JSON.stringify(contract.texts.undeclared)};`,
    "",
    "inline constexpr std::string_view kDeclaredCommands[] = {",
    ...names,
    "};",
    "",
    "// The commands a page may call only when its window grants them: the main window grants these.",
    "inline constexpr std::string_view kGrantedCommands[] = {",
    ...granted,
    "};",
    "",
    "// (command, argument name) for every argument a declared command takes.",
    "inline constexpr std::pair<std::string_view, std::string_view> kDeclaredArguments[] = {",
    ...pairs,
    "};",
    "",
    "}  // namespace torvane::bridge",
    "",
  ].join("\n");
}
