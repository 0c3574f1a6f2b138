import { dockApi } from "../bridge/dockApi";
import { useDockStore } from "../bridge/dockStore";
import { appNameFromPath } from "./appPaths";

/** Asks for a program with the file picker and pins it to the active workspace; a cancel adds nothing. */
export async function addAppFromPicker(): Promise<void> {
  const path = await dockApi.selectFile();
  if (!path) return;
  useDockStore.getState().addAppToWorkspace(appNameFromPath(path), path, "AppWindow");
}
