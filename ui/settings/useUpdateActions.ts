import { useState } from "react";
import { dockApi } from "../bridge/dockApi";
import { useDockStore } from "../bridge/dockStore";
import { errorText } from "../bridge/errorText";

const CHECK_FAILED = "Não foi possível verificar atualizações no momento.";
const INSTALL_FAILED = "Falha ao baixar/iniciar o instalador.";

/** The tab's general line, then the back end's own sentence on why, when it gave one. */
function withReason(general: string, reason: string | null | undefined): string {
  return reason ? `${general}\n${reason}` : general;
}

/**
 * The update tab's buttons and the state they leave behind. The settings panel holds it, so an
 * installation under way and its error line are still there after a visit to another tab.
 */
export function useUpdateActions() {
  const [updateInstalling, setUpdateInstalling] = useState(false);
  const [updateErrorText, setUpdateErrorText] = useState<string | null>(null);

  /** Runs the store's check; a failed one shows the general line and the back end's reason. */
  const checkNow = async () => {
    setUpdateErrorText(null);
    const result = await useDockStore.getState().checkForUpdates();
    if (result === null) setUpdateErrorText(withReason(CHECK_FAILED, useDockStore.getState().updateCheckError));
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
      setUpdateErrorText(withReason(INSTALL_FAILED, errorText(failure)));
      setUpdateInstalling(false);
    }
  };

  return { updateInstalling, updateErrorText, checkNow, installNow };
}

export type UpdateActions = ReturnType<typeof useUpdateActions>;
