import { dockApi } from "../bridge/dockApi";

/** Brings up the clipboard-library window; a failure is only logged, the caller has moved on. */
export function openLibraryWindow(): void {
  dockApi.openClipboardLibraryWindow().catch((error) => console.error("Falha ao abrir a biblioteca de clipboard:", error));
}
