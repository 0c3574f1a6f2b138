import { useState } from "react";
import { dockApi } from "../bridge/dockApi";
import { useDockStore } from "../bridge/dockStore";

const CHECK_FAILED = "Não foi possível verificar atualizações no momento.";
const INSTALL_FAILED = "Falha ao baixar/iniciar o instalador.";

/** A failure's own message when it carries one; the bridge rejects with plain texts, which do not. */
function failureMessage(failure: unknown): string {
  const message = (failure as { message?: unknown } | null)?.message;
  return typeof message === "string" && message ? message : INSTALL_FAILED;
}

/**
 * The update tab's buttons and the state they leave behind. The settings panel holds it, so an
 * installation under way and its error line are still there after a visit to another tab.
 */
export function useUpdateActions() {
  const [updateInstalling, setUpdateInstalling] = useState(false);
  const [updateErrorText, setUpdateErrorText] = useState<string | null>(null);

  /** Runs the store's check; the store logs the check's own error, the tab shows a general line. */
  const checkNow = async () => {
    setUpdateErrorText(null);
    const result = await useDockStore.getState().checkForUpdates();
    if (result === null) setUpdateErrorText(CHECK_FAILED);
  };

  /**
   * Downloads and starts the installer. On success the back end is ending the program, so the
   * button keeps its busy state until the window goes away.
   */
  const installNow = async (downloadUrl: string) => {
    setUpdateInstalling(true);
    setUpdateErrorText(null);
    try {
      await dockApi.installUpdate(downloadUrl);
    } catch (failure) {
      setUpdateErrorText(failureMessage(failure));
      setUpdateInstalling(false);
    }
  };

  return { updateInstalling, updateErrorText, checkNow, installNow };
}

export type UpdateActions = ReturnType<typeof useUpdateActions>;
