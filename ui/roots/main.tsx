import { resolveView } from "../bridge/resolveView";
import { paintLoadingPill } from "../dock/root/loadingPill";
import { loadWindowView } from "./windowViews";
import "./index.css";

// The page's entry is small, so the page paints early: the dock's page shows its loading pill
// before React has loaded. React and the window's view then load side by side.
const view = resolveView();
if (view === "main") paintLoadingPill(document.getElementById("root")!);
void loadWindowView(view);
import("./mountRootView")
  .then(({ mountRootView }) => mountRootView(view))
  .catch((error) => console.error("Erro ao carregar a interface:", error));
