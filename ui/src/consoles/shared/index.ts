/** The elements every provider console is built from. */
import "./console.css";

export { AccountSwitcher, ConsoleAccountScope, EachAccount, useAnyAccount } from "./AccountSwitcher";
export { ActionButton, CONFIRM_LABEL, type ActionVariant } from "./ActionButton";
export { ConsoleFrame, ConsoleSearch, RefreshButton, type ConsoleTab } from "./ConsoleFrame";
export { ConsoleModal } from "./ConsoleModal";
export { ConsoleTable, EmptyNote, FilterChip } from "./ConsoleTable";
export { errorPanelMessage, errorPanelTitle, failureReason, type PanelProvider } from "../../providers/failureText";
export { NotConfiguredPanel } from "./NotConfiguredPanel";
export { PlaceholderRows } from "./PlaceholderRows";
export { ProviderErrorPanel, StaleDataNotice } from "./ProviderErrorPanel";
export { QueryFailure, failedWithoutData, firstFailure, loadedEmpty, withCount, type FailingQuery } from "./QueryFailure";
export { copyText } from "./clipboard";
export { CopyButton } from "./CopyButton";
export { MoreExist } from "./MoreExist";
export { agoEn } from "./time";
export { UNFOLD } from "./unfold";
export { useConsoleTabs, useFocusRequest } from "./useFocusRequest";
export { usePlaces } from "./usePlaces";
